// The game as a web page: the form's main window in the page, the game's core as its board's
// logic, the browser's clock and language behind the same seams as on the desktop.

#include "game/random.h"
#include "web/browser.h"
#include "web/dialogs.h"
#include "web/dom.h"
#include "web/main_window.h"

#include <utility>

int main() {
    using namespace web;
    // They live as long as the page: the handlers that the page calls point to them.
    static BrowserCounter counter;
    static const BrowserNumberLocale locale;
    static game::ClockSeededRandom random;
    const val desk = byId("desk");
    static Dialogs dialogs(desk);
    MainWindow::Actions actions;
    actions.openRules = [] {
        dialogs.openRules();
    };
    actions.openInfo = [] {
        dialogs.openInfo();
    };
    static MainWindow window(desk, random, locale, counter, std::move(actions));
    window.load();
    return 0;
}
