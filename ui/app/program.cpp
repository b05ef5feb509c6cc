#include "ui/app/program.h"

#include "form/form.h"
#include "ui/desktop/control_style.h"
#include "ui/desktop/window.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QLayout>

namespace program {

Kelvor* openMainWindow(const Services& services) {
    static game::ClockSeededRandom random;
    static const toolkit::QtNumberLocale locale;
    // Before the first window, so that it is built in the style its colours need.
    desktop::followPaletteWithStyle();

    auto* window = new Kelvor(services.random ? *services.random : random,
                              services.locale ? *services.locale : locale,
                              services.counter ? *services.counter : timing::systemCounter());
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &Kelvor::rulesRequested, &dialogs::openRules);
    QObject::connect(window, &Kelvor::infoRequested, &dialogs::openInfo);

    window->ensurePolished();
    window->adjustSize();
    // The layout gives the menu bar its height for the window's width, which some styles make
    // taller than the bar's own size hint (the Windows style by a line).
    window->layout()->activate();
    desktop::placeClientArea(window, toolkit::twipPoint(form::kMain.left, form::kMain.top),
                             window->centralWidget()->y());
    desktop::refuseMaximize(window);
    desktop::followUserInput();
    window->show();
    return window;
}

} // namespace program
