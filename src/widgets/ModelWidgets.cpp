#include "widgets/ModelWidgets.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>

namespace vm::widgets {

namespace {

// Stands in for the completer an editable box would build for itself and that is removed at once:
// a box whose line edit has a completer builds none. One serves every box, one box at a time.
QCompleter& placeholderCompleter() {
    static QPointer<QCompleter> completer;
    if (!completer) {
        completer = new QCompleter(QCoreApplication::instance());
        completer->setCompletionMode(QCompleter::InlineCompletion);
    }
    return *completer;
}

}  // namespace

void ModelComboBox::makeEditable(bool editable) {
    if (!editable) {
        setEditable(false);
        return;
    }
    if (!lineEdit()) {
        // What setEditable(true) does, without building the drop-down list before it is first opened.
        auto* edit = new QLineEdit(this);
        edit->setPalette(palette());
        edit->setCompleter(&placeholderCompleter());
        setLineEdit(edit);
    }
    setInsertPolicy(QComboBox::NoInsert);
    // No completion that would change the text while typing.
    setCompleter(nullptr);
}

void ModelComboBox::setPlainField(bool plain) {
    if (plain == plainField_) return;
    plainField_ = plain;
    // The edit field takes the button's place: the box lays its line edit out again on a resize.
    QResizeEvent again(size(), size());
    QCoreApplication::sendEvent(this, &again);
    update();
}

void ModelComboBox::focusOutEvent(QFocusEvent* e) {
    matchingByItself_ = true;
    QComboBox::focusOutEvent(e);
    matchingByItself_ = false;
    if (afterFocusOut) afterFocusOut();
}

void ColumnLabel::paintEvent(QPaintEvent* e) {
    static const QRegularExpression gap("\\s{2,}");
    const QString caption = text();
    const QRegularExpressionMatch m = gap.match(caption);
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

void Gauge::setRange(int minimum, int maximum) {
    if (minimum == min_ && maximum == max_) return;
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    update();
}

void Gauge::setValue(int value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void Gauge::setColours(const QColor& back, const QColor& bar) {
    if (back == back_ && bar == bar_) return;
    back_ = back;
    bar_ = bar;
    update();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(back_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const qint64 span = qint64(max_) - min_;
    if (span <= 0 || inside.isEmpty()) return;
    const qint64 done = std::clamp<qint64>(qint64(value_) - min_, 0, span);
    const int filled = static_cast<int>(done * inside.width() / span);
    if (filled > 0) p.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), bar_);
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
    if (onMoved) onMoved(x(), y());
}

void AboutDialog::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (onClose) onClose();
}

void AboutDialog::reject() {
    if (onClose) onClose();
}

}  // namespace vm::widgets
