// Keeps the plot areas of charts stacked in one column at the same left and right x, whatever axes each chart
// has: each chart's margins grow by what its own axes take less than those of the widest.
#pragma once

#include <QMargins>
#include <QObject>

#include <vector>

class QChart;

namespace vm::widgets {

class PlotAlignment : public QObject {
public:
    // `base`: the margins every chart has at least. The charts must be as wide as one another.
    PlotAlignment(std::vector<QChart*> charts, QMargins base, QObject* parent);

private:
    // What a chart's own axes took beside its plot area at its last layout, without the margins added here.
    struct AxesWidth {
        qreal left = -1, right = -1, chartWidth = -1;
    };
    void laidOut(std::size_t i);
    void align();

    std::vector<QChart*> charts_;
    std::vector<AxesWidth> axes_;
    QMargins base_;
    bool alignDue_ = false;
};

}  // namespace vm::widgets
