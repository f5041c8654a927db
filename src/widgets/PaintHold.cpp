#include "widgets/PaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace vm::widgets {

PaintHold::PaintHold(QWidget* window, int limitMs) : window_(window) {
    limit_.setSingleShot(true);
    limit_.setInterval(limitMs);
    connect(&limit_, &QTimer::timeout, this, [this] { release(); });
    window_->installEventFilter(this);
}

PaintHold::~PaintHold() { window_->removeEventFilter(this); }

void PaintHold::hold() {
    // Counted from the start of a hold: exchanges that follow one another do not hold painting longer.
    if (!held_) limit_.start();
    held_ = true;
}

void PaintHold::release() {
    limit_.stop();
    held_ = false;
    if (onRelease) onRelease();
    if (!deferred_) return;
    deferred_ = false;
    // The window's own request was taken while held, and it asks only once until it has painted.
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PaintHold::eventFilter(QObject* watched, QEvent* event) {
    if (held_ && watched == window_ && event->type() == QEvent::UpdateRequest) {
        deferred_ = true;
        return true;
    }
    return false;
}

}  // namespace vm::widgets
