#include "form/form.h"
#include "game/rules_text.h"
#include "ui/desktop/window.h"
#include "ui/dialogs/dialogs.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/form_widgets.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QListWidget>
#include <QPointer>

namespace dialogs {
namespace {

QWidget* createRules() {
    auto* window = new QWidget(nullptr, toolkit::windowFlags(form::kRules));
    toolkit::applyWindow(window, form::kRules);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Read as a window with its title, not as a nameless filler.
    toolkit::setAccessibleRole(window, QAccessible::Window);
    toolkit::applyClientArea(window, form::kRules);

    auto* list = new QListWidget(window);
    toolkit::apply(list, form::control(form::kRules, "List1"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line wider than the list is cut off at its edge, not shortened with an ellipsis.
    list->setTextElideMode(Qt::ElideNone);
    toolkit::keepOffClipboard(list);
    for (const std::string& line : game::rulesLines()) {
        list->addItem(toolkit::text(line));
    }

    toolkit::apply(new toolkit::Label(window), form::control(form::kRules, "Label1"));

    list->setFocus();
    toolkit::readCurrentItemOnFocus(list);
    desktop::placeClientArea(window, toolkit::twipPoint(form::kRules.left, form::kRules.top));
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
