// The few widget classes the view needs beyond Qt's own: a combo box that asks before it drops down,
// a gauge, a horizontal up-down control, and windows whose close button goes to the logic.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace vm::widgets {

// Only a choice the user makes from the list counts as one: Qt's editable box also matches the typed
// text to an item when it loses the focus, and that match must not reach the logic.
class ModelComboBox : public QComboBox {
public:
    explicit ModelComboBox(QWidget* parent) : QComboBox(parent) {}
    std::function<bool()> beforePopup;   // runs the drop-down handler; false keeps the list closed
    std::function<void()> afterFocusOut;  // puts the model's item and text back
    void showPopup() override {
        if (beforePopup && !beforePopup()) return;
        QComboBox::showPopup();
    }
    // True while Qt acts on its own (focus leaving the box), not on a choice from the list.
    bool matchingByItself() const { return matchingByItself_; }
    // Editable again after a style change: no completion that would change the text while typing.
    void makeEditable(bool editable);
    // A plain field shows no drop-down button: the window style draws it as a line edit.
    bool plainField() const { return plainField_; }
    void setPlainField(bool plain);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool matchingByItself_ = false;
    bool plainField_ = false;
};

// A horizontal bar in a grey frame. Changes only schedule a repaint (QProgressBar repaints at once
// inside the handler that sets its value, for every step).
class Gauge : public QWidget {
public:
    explicit Gauge(QWidget* parent) : QWidget(parent) {}
    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setColours(const QColor& back, const QColor& bar);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int value() const { return value_; }
    QColor backColour() const { return back_; }
    QColor barColour() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int min_ = 0, max_ = 100, value_ = 0;
    QColor back_{0xCF, 0xD1, 0xC5};
    QColor bar_{0x8C, 0x8C, 0xFF};
};

// Check boxes and radio buttons take a click anywhere in their area, as the user expects of a
// control drawn wider than its caption (Qt's own take it only on the mark and the caption).
class ModelCheckBox : public QCheckBox {
public:
    explicit ModelCheckBox(QWidget* parent) : QCheckBox(parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class ModelRadioButton : public QRadioButton {
public:
    explicit ModelRadioButton(QWidget* parent) : QRadioButton(parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A label whose caption is a name, a run of blanks and a value ("Version Number :    1.04"): the
// blanks lined the values up in the font the captions were written for, so here the value is
// drawn at a fixed column instead. The text stays the caption as given.
class ColumnLabel : public QLabel {
public:
    ColumnLabel(QWidget* parent, int column) : QLabel(parent), column_(column) {}

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int column_;
};

class UpDownWidget : public QWidget {
public:
    explicit UpDownWidget(QWidget* parent);
    QToolButton* down() const { return down_; }
    QToolButton* up() const { return up_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* down_;
    QToolButton* up_;
};

class MainFrame : public QMainWindow {
public:
    std::function<void()> onClose;
    std::function<void(int left, int top)> onMoved;

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
};

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent) : QDialog(parent) {}
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Escape closes like the close button
};

}  // namespace vm::widgets
