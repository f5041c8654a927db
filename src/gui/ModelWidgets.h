// The few widget classes the view needs beyond Qt's own: a combo box that asks before it drops down,
// a horizontal up-down control, and windows whose close button goes to the logic.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace vm::gui {

class ModelComboBox : public QComboBox {
public:
    explicit ModelComboBox(QWidget* parent) : QComboBox(parent) {}
    std::function<bool()> beforePopup;  // runs the drop-down handler; false keeps the list closed
    void showPopup() override {
        if (beforePopup && !beforePopup()) return;
        QComboBox::showPopup();
    }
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

}  // namespace vm::gui
