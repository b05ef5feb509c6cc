#include "ui/toolkit/controls.h"

#include "ui/desktop/screen_reader.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/twips.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace toolkit {
namespace {

class CopyKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void place(QWidget* widget, std::string_view name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    widget->setGeometry(twipRect(left, top, width, height));
}

void keepOffClipboard(QWidget* widget) {
    widget->installEventFilter(new CopyKeyFilter(widget));
}

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setMargin(0);
    setIndent(0);
}

void Label::setSunkenBorder() {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

void ItemLabel::moveToTwips(int left, int top) {
    left_ = static_cast<float>(left);
    top_ = static_cast<float>(top);
    move(px(left), px(top));
}

PictureBox::PictureBox(const QString& resource, QWidget* parent) : QLabel(parent) {
    setPixmap(QPixmap(resource));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

ChoiceList::ChoiceList(const QStringList& entries, QWidget* parent) : QComboBox(parent) {
    installAccessibleInterfaces();
    setEditable(false);
    addItems(entries);
    setCurrentIndex(-1);
    setMaxVisibleItems(static_cast<int>(entries.size()));
    // The open drop-down is an item view with the focus.
    keepOffClipboard(view());
    speak(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        const bool focused = hasFocus();
        reportControlsChanged(this);
        speak(focused);
        // Qt reports the change to assistive tools right after this. Its report is over when a
        // change by the user ends with activated(), a change by setListIndex() returns, or, for
        // any other call, at the latest when control returns to the event loop.
        changeUnderWay_ = true;
        QTimer::singleShot(0, this, [this] { changeUnderWay_ = false; });
        if (focused && !byKey_) {
            // A choice from the pop-up: Qt reports the pop-up's entry as focused once more after
            // the list has the focus back, and a reader would stay in the closed pop-up. The
            // list's focus, reported after that, has it read the list anew.
            QTimer::singleShot(0, this, [this] {
                if (hasFocus()) {
                    QAccessibleEvent focus(this, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
            });
        }
    });
    connect(this, &QComboBox::activated, this, [this] { changeUnderWay_ = false; });
}

void ChoiceList::setListIndex(std::int16_t index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    changeUnderWay_ = false;
}

QString ChoiceList::choiceText() const {
    return currentIndex() >= 0 ? currentText() : QStringLiteral("keine Zahl gewählt");
}

void ChoiceList::keyPressEvent(QKeyEvent* event) {
    byKey_ = true;
    QComboBox::keyPressEvent(event);
    byKey_ = false;
}

void ChoiceList::focusInEvent(QFocusEvent* event) {
    // Quietly: the reader reads the text when it hears of the focus, which Qt reports next.
    speak(false);
    QComboBox::focusInEvent(event);
}

void ChoiceList::speak(bool withLabel) {
    QString text = choiceText();
    if (!withLabel) {
        spoken_ = text;
        return;
    }
    if (QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this)) {
        const QString name = self->text(QAccessible::Name).trimmed();
        if (!name.isEmpty()) {
            text = QStringLiteral("%1: %2").arg(name, text);
        }
    }
    spoken_ = text;
    desktop::reader::choiceChanged(*this, spoken_);
}

ClickFrame::ClickFrame(QWidget* parent) : QFrame(parent) {}

void ClickFrame::drawUnclipped(QLabel* label) {
    const QPoint at = pos() + label->pos();
    const bool hidden = label->isHidden();
    label->setParent(parentWidget());
    label->move(at);
    label->raise();
    label->setHidden(hidden);
    standOnFrame(label, this);
}

void ClickFrame::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickFrame::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void ClickFrame::childEvent(QChildEvent* event) {
    // Labels ignore mouse presses, and Qt would hand them on to the frame.
    if (event->added() && event->child()->isWidgetType()) {
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_NoMousePropagation);
    }
    QFrame::childEvent(event);
}

} // namespace toolkit
