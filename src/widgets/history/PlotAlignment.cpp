#include "widgets/history/PlotAlignment.h"

#include <QChart>

#include <algorithm>
#include <cmath>

namespace vm::widgets {

PlotAlignment::PlotAlignment(std::vector<QChart*> charts, QMargins base, QObject* parent)
    : QObject(parent), charts_(std::move(charts)), axes_(charts_.size()), base_(base) {
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        charts_[i]->setMargins(base_);
        connect(charts_[i], &QChart::plotAreaChanged, this, [this, i] { laidOut(i); });
    }
}

// Read while the layout that moved the plot area still holds: margins set since are not laid out yet.
void PlotAlignment::laidOut(std::size_t i) {
    QChart* c = charts_[i];
    const QRectF area = c->plotArea();
    const qreal width = c->size().width();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    c->getContentsMargins(&left, &top, &right, &bottom);
    axes_[i] = area.isEmpty() ? AxesWidth{}
                              : AxesWidth{area.left() - c->margins().left() - left,
                                          width - area.right() - c->margins().right() - right, width};
    // Later, all at once: changing margins inside a layout would start the next one within it.
    if (alignDue_) return;
    alignDue_ = true;
    QMetaObject::invokeMethod(this, [this] { align(); }, Qt::QueuedConnection);
}

void PlotAlignment::align() {
    alignDue_ = false;
    const qreal width = axes_.front().chartWidth;
    for (const AxesWidth& a : axes_)
        // Not laid out yet, or squeezed to another width than the others: nothing to line up with.
        if (a.chartWidth < 0 || std::abs(a.chartWidth - width) > 0.5) return;
    qreal widestLeft = 0, widestRight = 0;
    for (const AxesWidth& a : axes_) {
        widestLeft = std::max(widestLeft, a.left);
        widestRight = std::max(widestRight, a.right);
    }
    // Whole pixels go to the chart's margins, inside its background; the fraction that font metrics leave goes to
    // the widget's own margins, outside it. Together at most a third of the width each, so that no chart is pushed
    // below its own minimum width.
    const auto extra = [limit = width / 3](qreal px) { return std::clamp<qreal>(px, 0, limit); };
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        const qreal left = extra(widestLeft - axes_[i].left), right = extra(widestRight - axes_[i].right);
        QMargins m = base_;
        m.setLeft(base_.left() + static_cast<int>(left));
        m.setRight(base_.right() + static_cast<int>(right));
        if (m != charts_[i]->margins()) charts_[i]->setMargins(m);
        qreal l = 0, t = 0, r = 0, b = 0;
        charts_[i]->getContentsMargins(&l, &t, &r, &b);
        if (l != left - std::floor(left) || r != right - std::floor(right))
            charts_[i]->setContentsMargins(left - std::floor(left), 0, right - std::floor(right), 0);
    }
}

}  // namespace vm::widgets
