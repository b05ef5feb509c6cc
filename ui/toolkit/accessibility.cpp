#include "ui/toolkit/accessibility.h"

#include "ui/desktop/screen_reader.h"
#include "ui/toolkit/controls.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace toolkit {
namespace {

constexpr const char* kRoleProperty = "kelvoreAccessibleRole";
// The frame a label stands on for assistive tools, where that is not its parent.
constexpr const char* kFrameProperty = "kelvoreAccessibleFrame";

QWidget* frameOf(const QObject* object) {
    return object ? qobject_cast<QWidget*>(object->property(kFrameProperty).value<QObject*>())
                  : nullptr;
}

// A widget in Qt's tree of widgets, except that a label standing on a frame other than its parent
// is found on that frame, after the frame's own children, and no longer on its parent.
class TreeInterface final : public QAccessibleWidget {
public:
    TreeInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessibleInterface* parent() const override {
        if (QWidget* frame = frameOf(widget())) {
            return QAccessible::queryAccessibleInterface(frame);
        }
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> all = children();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    // A label is named by its caption, as Qt names one.
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget())) {
                text = label->text();
            }
        }
        return text;
    }

private:
    QList<QAccessibleInterface*> children() const {
        QList<QAccessibleInterface*> found;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !frameOf(child->object())) {
                found << child;
            }
        }
        if (const QWidget* container = widget()->parentWidget()) {
            for (QObject* sibling : container->children()) {
                if (frameOf(sibling) == widget()) {
                    found << QAccessible::queryAccessibleInterface(sibling);
                }
            }
        }
        return found;
    }
};

bool readByNameAndText() {
    return desktop::reader::kListReading == desktop::reader::ListReading::NameAndText;
}

class AnnouncerInterface final : public QAccessibleObject {
public:
    explicit AnnouncerInterface(Announcer* announcer) : QAccessibleObject(announcer) {}

    QWindow* window() const override {
        QWidget* owner = announcer()->window();
        return owner ? owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return announcer()->message();
        case QAccessible::Description:
            return announcer()->detail();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    Announcer* announcer() const { return static_cast<Announcer*>(object()); }
};

// A drop-down as Qt presents one, with the list's spoken text as its text. The text counts as
// selected, the way a reader expects it of a drop-down's new entry. Orca 48 reads a drop-down's
// value from the entry chosen in its pop-up, and from the attribute "valuetext" before that: where
// Qt has attributes (6.8), the attribute says that no choice is made while none is.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class ChoiceAttributes : public QAccessibleAttributesInterface {
public:
    explicit ChoiceAttributes(const ChoiceList* list) : list_(list) {}

    void* attributesAs(QAccessible::InterfaceType type) {
        return type == QAccessible::AttributesInterface
                   ? static_cast<QAccessibleAttributesInterface*>(this)
                   : nullptr;
    }

    // QAccessibleAttributesInterface. A reader keeps the attributes it has read; a change of the
    // choice is reported as a change of the tree (reportControlsChanged()).
    QList<QAccessible::Attribute> attributeKeys() const override {
        if (list_->currentIndex() >= 0) {
            return {};
        }
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom || list_->currentIndex() >= 0) {
            return {};
        }
        return QVariant::fromValue(
            QHash<QString, QString>{{QStringLiteral("valuetext"), list_->choiceText()}});
    }

private:
    const ChoiceList* list_;
};
#else
// Qt 6.4 has no attributes to report.
struct ChoiceAttributes {
    explicit ChoiceAttributes(const ChoiceList* /*list*/) {}

    static void* attributesAs(QAccessible::InterfaceType /*type*/) { return nullptr; }
};
#endif

class ChoiceListInterface final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public ChoiceAttributes {
public:
    explicit ChoiceListInterface(ChoiceList* list)
        : QAccessibleWidget(list, QAccessible::ComboBox), ChoiceAttributes(list) {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (readByNameAndText()) {
            if (type == QAccessible::TextInterface) {
                return static_cast<QAccessibleTextInterface*>(this);
            }
            if (void* attributes = attributesAs(type)) {
                return attributes;
            }
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // Not valid while Qt reports a change of the entry by itself: Qt drops an event of an
    // interface that is not valid. The program tells of the change, with the person (controls.cpp);
    // Qt's report would have a reader read the bare ordinal (UI Automation, twelve of them at a
    // deal), or the whole list again (Orca 48 takes Qt's report on Linux for a new name).
    bool isValid() const override {
        return QAccessibleWidget::isValid() && !list()->changeUnderWay();
    }

    // The pop-up list is the one child.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    // Named by its label (the label whose buddy it is), as Qt names a drop-down on Windows; the
    // value is the choice, or that none is made.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return list()->choiceText();
        }
        return QAccessibleWidget::text(t);
    }
    // Without the labelled-by relation to that label: the label moves to another list at a deal,
    // and Orca 48 keeps the label it has read of a control for good, where it reads a new name.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return QAccessibleWidget::relations(match & ~QAccessible::Label);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction()) {
            if (list()->view()->isVisible()) {
                list()->hidePopup();
            } else {
                list()->showPopup();
            }
        }
    }
    QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }

    // QAccessibleTextInterface: read-only, wholly selected, without geometry.
    QString text(int startOffset, int endOffset) const override {
        return spoken().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(spoken().size()); }
    int selectionCount() const override { return spoken().isEmpty() ? 0 : 1; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 ? characterCount() : 0;
    }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    ChoiceList* list() const { return static_cast<ChoiceList*>(widget()); }
    const QString& spoken() const { return list()->spokenText(); }
};

QAccessibleInterface* accessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(ChoiceList::staticMetaObject.className())) {
        return new ChoiceListInterface(static_cast<ChoiceList*>(object));
    }
    if (key == QLatin1String(Announcer::staticMetaObject.className())) {
        return new AnnouncerInterface(static_cast<Announcer*>(object));
    }
    if (object && object->isWidgetType()) {
        const QVariant role = object->property(kRoleProperty);
        if (role.isValid()) {
            return new TreeInterface(static_cast<QWidget*>(object),
                                     static_cast<QAccessible::Role>(role.toInt()));
        }
    }
    return nullptr;
}

// Reports the current item's focus once more, after the view's own.
class CurrentItemReader final : public QObject {
public:
    explicit CurrentItemReader(QAbstractItemView* view) : QObject(view) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view() && event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, this, &CurrentItemReader::reportCurrentItem);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(parent()); }

    void reportCurrentItem() const {
        QAbstractItemView* const list = view();
        const QModelIndex current = list->currentIndex();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        if (!list->hasFocus() || !current.isValid() || !iface || !iface->tableInterface()) {
            return;
        }
        QAccessibleInterface* item =
            iface->tableInterface()->cellAt(current.row(), current.column());
        const int child = item ? iface->indexOfChild(item) : -1;
        if (child >= 0) {
            QAccessibleEvent focus(list, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
};

// Has the reader read the window once it has opened and its control has the focus: a reader
// breaks off what it says when the focus moves.
class OpeningReader final : public QObject {
public:
    explicit OpeningReader(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Show) {
                opening_ = true;
            } else if (event->type() == QEvent::WindowActivate && opening_) {
                opening_ = false;
                QTimer::singleShot(0, this, [this] {
                    auto* window = static_cast<QWidget*>(parent());
                    if (window->isVisible()) {
                        desktop::reader::windowOpened(*window);
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool opening_ = false;
};

// Qt makes a widget's interface at the first change of a name or a text, with Qt 6.8 for a
// window before its role is set, and keeps it; the next query makes it anew, with what has
// changed since.
void forgetInterface(QWidget* widget) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}

void setAccessibleRole(QWidget* window, QAccessible::Role role) {
    installAccessibleInterfaces();
    window->setProperty(kRoleProperty, static_cast<int>(role));
    forgetInterface(window);
}

void standOnFrame(QLabel* label, QFrame* frame) {
    installAccessibleInterfaces();
    label->setProperty(kFrameProperty, QVariant::fromValue<QObject*>(frame));
    // The three whose part of the tree changes. The label with the role Qt gives it; the frame as
    // the group of controls it is. Qt gives a frame the role Border, which its AT-SPI bridge
    // reports as a window's frame up to Qt 6.4 and as a panel from Qt 6.8; a group is a panel on
    // both, and a group on Windows.
    label->setProperty(kRoleProperty, static_cast<int>(QAccessible::StaticText));
    frame->setProperty(kRoleProperty, static_cast<int>(QAccessible::Grouping));
    QWidget* parent = label->parentWidget();
    if (!parent->property(kRoleProperty).isValid()) {
        parent->setProperty(kRoleProperty, static_cast<int>(QAccessible::Client));
    }
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(frame), parent}) {
        forgetInterface(widget);
    }
}

void nameAfter(QLabel* label, QWidget* control) {
    QWidget* before = label->buddy();
    label->setBuddy(control);
    for (QWidget* renamed : {before, control}) {
        if (renamed) {
            desktop::reader::nameChanged(*renamed);
        }
    }
}

void reportControlsChanged(QWidget* widget) {
    desktop::reader::controlsChanged(*widget);
}

void readCurrentItemOnFocus(QAbstractItemView* view) {
    new CurrentItemReader(view);
}

void readOnOpening(QWidget* window) {
    new OpeningReader(window);
}

Announcer::Announcer(QWidget* window) : QObject(window) {
    installAccessibleInterfaces();
}

QWidget* Announcer::window() const {
    return static_cast<QWidget*>(parent());
}

void Announcer::announce(const QString& message, const QString& detail) {
    message_ = message;
    detail_ = detail;
    desktop::reader::announce(*this, *window(), message_, detail_);
}

} // namespace toolkit
