#include "game/rules_text.h"
#include "ui/desktop/window.h"
#include "ui/dialogs/dialogs.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QListWidget>
#include <QPointer>

namespace dialogs {
namespace {

QWidget* createRules() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("frmSpielregeln"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Spielregeln"));
    // Read as a window with its title, not as a nameless filler.
    toolkit::setAccessibleRole(window, QAccessible::Window);
    window->resize(toolkit::twipSize(6240, 5355));
    toolkit::setAreaColour(window, toolkit::kDarkBlue);

    auto* list = new QListWidget(window);
    toolkit::place(list, "List1", 120, 840, 6015, 4140);
    list->setFont(toolkit::font(QStringLiteral("MS Sans Serif"), 9.75));
    toolkit::setFieldColour(list, toolkit::kLightYellow);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line wider than the list is cut off at its edge, not shortened with an ellipsis.
    list->setTextElideMode(Qt::ElideNone);
    list->setAccessibleName(QStringLiteral("Spielregeln"));
    toolkit::keepOffClipboard(list);
    for (const std::string& line : game::rulesLines()) {
        list->addItem(toolkit::text(line));
    }

    auto* heading = new toolkit::Label(window);
    toolkit::place(heading, "Label1", 2040, 360, 1575, 375);
    heading->setText(QStringLiteral(" Spielregeln"));
    heading->setFont(toolkit::font(QStringLiteral("MS Sans Serif"), 13.5));
    toolkit::setBackColour(heading, toolkit::kLightYellow);

    list->setFocus();
    toolkit::readCurrentItemOnFocus(list);
    desktop::placeClientArea(window, toolkit::twipPoint(4185, 2760));
    return window;
}

} // namespace

void openRules() {
    static QPointer<QWidget> rules;
    // A closed window is hidden at once and deleted later; a hidden one is on its way out.
    if (!rules || !rules->isVisible()) {
        rules = createRules();
    }
    rules->setWindowState(rules->windowState() & ~Qt::WindowMinimized);
    rules->show();
    desktop::bringToFront(rules);
}

} // namespace dialogs
