#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QWidget>

// Whether a player can read a text whole: the rectangle its characters' ink takes, in the font Qt
// resolved for the control, lies inside the control's own text area and inside every ancestor up
// to the window (Qt clips each widget to its parent), and no shown control in front of it covers
// any of it. The ink, not the line's box: a line's box holds room above and below its characters,
// and a final full stop's advance room beside it, that a control may cut without cutting any
// character.
namespace visible {

inline QString name(const QObject* object) {
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

inline QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What cuts off a text drawn at `text` in `widget`, whose own text area is `area` (both in the
// widget's coordinates); empty when nothing does.
inline QString whatCuts(const QWidget* widget, const QRect& area, QRect text) {
    if (text.isEmpty()) {
        return {}; // blanks only: no ink to cut
    }
    if (!area.contains(text)) {
        return QStringLiteral("its own text area %1").arg(describe(area));
    }
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        text.translate(w->pos());
        if (!parent->rect().contains(text)) {
            return QStringLiteral("%1 %2, around it").arg(name(parent), describe(parent->rect()));
        }
        // Later children lie in front of earlier ones.
        const QObjectList& siblings = parent->children();
        bool inFront = false;
        for (const QObject* sibling : siblings) {
            const auto* other = qobject_cast<const QWidget*>(sibling);
            if (other == w) {
                inFront = true;
            } else if (inFront && other && !other->isWindow() && other->isVisible() &&
                       other->geometry().intersects(text)) {
                return QStringLiteral("%1 %2, in front of it")
                    .arg(name(other), describe(other->geometry()));
            }
        }
    }
    return {};
}

inline QString report(const QWidget* widget, const QString& text, const QRect& at,
                      const QString& cut) {
    return QStringLiteral("%1 \"%2\" at %3 is cut by %4")
        .arg(name(widget), text, describe(at), cut);
}

// The ink of the text drawn in the widget's font and at its pixel ratio, relative to the start of
// its line's box: the pixels at least half covered, not the faint edge that smoothing adds.
// Drawn and read back, since the metrics of a bitmap font (wine's "MS Sans Serif") give each
// character its whole cell as its ink.
inline QRect inkOf(const QWidget* widget, const QString& text) {
    const QFontMetrics metrics = widget->fontMetrics();
    // A multiple of 4 pixels, whole device pixels at the scales 1.25, 1.5 and 2.
    const int pad = (metrics.height() + 3) / 4 * 4;
    const qreal ratio = widget->devicePixelRatioF();
    const QSize size(metrics.horizontalAdvance(text) + 2 * pad, 3 * pad);
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(widget->font());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
    }
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= 128) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    // Back to the widget's pixels, outward.
    const QRectF logical(found.left() / ratio, found.top() / ratio, found.width() / ratio,
                         found.height() / ratio);
    return logical.toAlignedRect().translated(-pad, -pad);
}

// Where the characters' ink falls when the widget lays the text out in `area` with these flags.
inline QRect ink(const QWidget* widget, const QRect& area, int flags, const QString& text) {
    return inkOf(widget, text)
        .translated(widget->fontMetrics().boundingRect(area, flags, text).topLeft());
}

// Where a label showing this text would be cut; empty when it shows whole. A label draws its
// text from the top-left of its contents, clipped to itself.
inline QString labelCut(const QLabel* label, const QString& text) {
    const QRect area = label->contentsRect();
    const QRect at = ink(label, area, int(label->alignment()), text);
    const QString cut = whatCuts(label, area, at);
    return cut.isEmpty() ? cut : report(label, text, at, cut);
}

// Every text a shown window shows now, and every entry its drop-down lists can show, that cannot
// be read whole; empty when all can.
inline QStringList cutTexts(const QWidget* window) {
    QStringList found;
    // `owner` is the control the player sees: a list's lines are drawn on its viewport.
    const auto check = [&found](const QWidget* widget, const QRect& area, const QRect& at,
                                const QString& text, const QWidget* owner = nullptr) {
        const QString cut = whatCuts(widget, area, at);
        if (!cut.isEmpty()) {
            found << report(owner ? owner : widget, text, at, cut);
        }
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != window) {
            continue;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->text().isEmpty()) {
                const QString cut = labelCut(label, label->text());
                if (!cut.isEmpty()) {
                    found << cut;
                }
            }
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect area =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            check(button, area,
                  ink(widget, area, Qt::AlignCenter | Qt::TextShowMnemonic, button->text()),
                  button->text());
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = list->isEditable();
            option.frame = list->hasFrame();
            const QRect area = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, list);
            for (int i = 0; i < list->count(); ++i) {
                const QString entry = list->itemText(i);
                check(list, area, ink(widget, area, Qt::AlignLeft | Qt::AlignVCenter, entry),
                      entry);
            }
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (const QAction* action : bar->actions()) {
                const QRect area = bar->actionGeometry(const_cast<QAction*>(action));
                check(bar, area,
                      ink(widget, area, Qt::AlignCenter | Qt::TextShowMnemonic, action->text()),
                      action->text());
            }
        } else if (const auto* lines = qobject_cast<const QListWidget*>(widget)) {
            // The lines scroll up and down, not sideways: each one's ink must fit the view's
            // width. Item views lay a line out with Qt's text layout, which expands tabs to its
            // own stops, and indent it by the focus frame's margin.
            const QWidget* view = lines->viewport();
            const int margin =
                lines->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lines) + 1;
            for (int i = 0; i < lines->count(); ++i) {
                QString text = lines->item(i)->text();
                while (!text.isEmpty() && text.back().isSpace()) {
                    text.chop(1);
                }
                if (text.isEmpty()) {
                    continue;
                }
                QTextLayout layout(text, lines->font());
                layout.beginLayout();
                QTextLine line = layout.createLine();
                line.setNumColumns(static_cast<int>(text.size()));
                layout.endLayout();
                // The ink's right end lies as far before the layout's end as before the advance
                // of the same text drawn plainly (tabs leave the ink at the end alone).
                const QRect plain = inkOf(lines, text);
                const int start = lines->visualItemRect(lines->item(i)).left() + margin;
                const int right = start + qCeil(line.naturalTextWidth()) -
                                  (metrics.horizontalAdvance(text) - plain.right() - 1);
                const int left = start + plain.left();
                check(view, view->rect(), QRect(left, 0, right - left, 1), text, lines);
            }
        }
    }
    return found;
}

} // namespace visible
