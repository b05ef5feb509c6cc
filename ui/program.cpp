/*
 * Builds the main window on the caller's random source, number locale and counter, or on the
 * program's own where one is null, connects its rules and info requests to their dialogs, then
 * sizes, places and shows it.
 */
#include "ui/program.h"

#include "ui/dialogs/dialogs.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/window.h"

#include <QMenuBar>

namespace program {

Kelvor* openMainWindow(const Services& services) {
    // Static, so these defaults outlive the window, which keeps references to them.
    static game::ClockSeededRandom random;
    static const toolkit::QtNumberLocale locale;

    auto* window = new Kelvor(services.random ? *services.random : random,
                              services.locale ? *services.locale : locale,
                              services.counter ? *services.counter : timing::systemCounter());
    // The window deletes itself on closing, so the returned pointer is valid only while it is
    // open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &Kelvor::rulesRequested, &dialogs::openRules);
    QObject::connect(window, &Kelvor::infoRequested, &dialogs::openInfo);

    window->ensurePolished();
    window->adjustSize();
    toolkit::placeClientArea(window, 2895, 2310, window->menuBar()->sizeHint().height());
    window->show();
    return window;
}

} // namespace program
