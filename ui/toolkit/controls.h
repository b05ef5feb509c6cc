#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStringList>
#include <cstdint>
#include <string_view>

// The few controls the windows need beyond Qt's own.
namespace toolkit {

// Gives the widget its name and its place and size in twips.
void place(QWidget* widget, std::string_view name, int left, int top, int width, int height);

// Takes the copy and cut keys (Ctrl+C, Ctrl+Insert, ...) from the widget, where Qt's item views
// would put the current line into the clipboard: the program writes only to the screen.
void keepOffClipboard(QWidget* widget);

// A fixed-size label: left-aligned plain text from the top, like a caption.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    // A thin sunken frame.
    void setSunkenBorder();
};

// A label that the game moves between rows. It remembers the twip position it was moved to, so
// reading its top gives back exactly what was set, whatever the pixel rounding.
class ItemLabel : public Label {
    Q_OBJECT
public:
    using Label::Label;
    void moveToTwips(int left, int top);
    [[nodiscard]] float twipLeft() const { return left_; }
    [[nodiscard]] float twipTop() const { return top_; }

private:
    float left_ = 0;
    float top_ = 0;
};

// A picture shown at its own size from the top-left corner, clipped. It takes the focus in the
// Tab order and then shows a focus frame.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(const QString& resource, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A drop-down list the user can only choose from; it shows nothing until an entry is chosen.
//
// Orca 43 reads neither the text nor the name of a Qt 6.4 drop-down, so the list gives assistive
// tools a text of its own: the chosen entry, or that none is chosen. A change made while the list
// has the focus is reported as new text that includes the list's label, so that the reader says
// whose choice changed; the focus sets it back to the choice alone. On Windows, where readers take
// a drop-down's name and value instead, a change is announced in the same words
// (ui/desktop/screen_reader.h).
class ChoiceList : public QComboBox {
    Q_OBJECT
public:
    ChoiceList(const QStringList& entries, QWidget* parent = nullptr);
    // -1 chooses nothing.
    void setListIndex(std::int16_t index);
    // The chosen entry, or that none is chosen.
    [[nodiscard]] QString choiceText() const;
    // The text a screen reader reads for the list.
    [[nodiscard]] const QString& spokenText() const { return spoken_; }
    // From a change of the entry until Qt has reported it to assistive tools.
    [[nodiscard]] bool changeUnderWay() const { return changeUnderWay_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void speak(bool withLabel);

    QString spoken_;
    bool byKey_ = false;
    bool changeUnderWay_ = false;
};

// A frame that reports clicks on its own surface; a click on a child control is not its click.
class ClickFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickFrame(QWidget* parent = nullptr);

    // Lets a label on the frame draw past the frame's edge, where Qt would clip it: the label
    // moves to the frame's own container, to the same place, in front of the frame. A click on it
    // is still not the frame's, and assistive tools still find it on the frame.
    void drawUnclipped(QLabel* label);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace toolkit
