/*
 * Event handling for the custom widgets. An editable combo box neither adds typed text as items
 * nor offers completion. A label draws the text after a run of whitespace at a fixed column. A
 * control has two side-by-side arrow buttons. The main window and the about dialog hand their
 * close requests and moves to callbacks instead of acting on them.
 */
#include "gui/ModelWidgets.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QRegularExpression>

namespace vm::gui {

void ModelComboBox::makeEditable(bool editable) {
    setEditable(editable);
    // A box made non-editable keeps its current insert policy and completer.
    if (!editable) return;
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void ModelComboBox::focusOutEvent(QFocusEvent* e) {
    // The flag is true only while the base class handles the focus loss. afterFocusOut runs after
    // the flag is reset.
    matchingByItself_ = true;
    QComboBox::focusOutEvent(e);
    matchingByItself_ = false;
    if (afterFocusOut) afterFocusOut();
}

void ColumnLabel::paintEvent(QPaintEvent* e) {
    static const QRegularExpression gap("\\s{2,}");
    const QString caption = text();
    const QRegularExpressionMatch m = gap.match(caption);
    // The label is drawn in two parts only when a gap of two or more whitespace characters has
    // more text after it. For "Level  dBm", "Level" is drawn at the left and "dBm" starts column_
    // pixels in. A trailing gap or no gap at all paints normally.
    if (!m.hasMatch() || m.capturedEnd() == caption.size()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, caption.left(m.capturedStart()));
    p.drawText(r.adjusted(column_, 0, 0, 0), flags, caption.mid(m.capturedEnd()));
}

UpDownWidget::UpDownWidget(QWidget* parent) : QWidget(parent), down_(new QToolButton(this)), up_(new QToolButton(this)) {
    down_->setArrowType(Qt::LeftArrow);
    up_->setArrowType(Qt::RightArrow);
    down_->setObjectName("down");
    up_->setObjectName("up");
    down_->setAutoRepeat(true);
    up_->setAutoRepeat(true);
}

void UpDownWidget::resizeEvent(QResizeEvent*) {
    // With an odd width the extra pixel goes to the up button: for width 41, down gets 20 and up
    // gets 21.
    const int half = width() / 2;
    down_->setGeometry(0, 0, half, height());
    up_->setGeometry(half, 0, width() - half, height());
}

void MainFrame::closeEvent(QCloseEvent* e) {
    // The logic decides: it asks, saves and ends the program itself.
    e->ignore();
    if (onClose) onClose();
}

void MainFrame::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    // The position is reported after the base class has handled the move.
    if (onMoved) onMoved(x(), y());
}

void AboutDialog::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (onClose) onClose();
}

void AboutDialog::reject() {
    // The base reject is not called, so Escape leaves the dialog open until onClose acts.
    if (onClose) onClose();
}

}  // namespace vm::gui
