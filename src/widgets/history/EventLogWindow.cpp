/*
 * Shows the recorder's events in a four-column table, newest at the top, narrowed by a channel
 * filter. The table is filled from the recorder when the window is built and again whenever the
 * filter changes. Later events arrive through addEvent, which puts each on top and trims the
 * oldest row. Placement is restored on the first show and saved on every hide, at quit, and on
 * destruction while visible.
 */
#include "widgets/history/EventLogWindow.h"

#include "widgets/history/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vm::widgets {
namespace {

const char* kPlacementKey = "EventLog";
// Each cell carries the event kind's name under this role, so the driver's events command reports
// a kind that does not depend on the title shown.
constexpr int kKindRole = Qt::UserRole;

}  // namespace

QString eventTitle(history::EventKind kind) {
    using history::EventKind;
    switch (kind) {
    case EventKind::LockLost: return "Lock lost";
    case EventKind::LockRegained: return "Lock regained";
    case EventKind::NoAnswer: return "Device not answering";
    case EventKind::Answering: return "Device answering";
    case EventKind::SizeError: return "Wrong reply size";
    case EventKind::SendFailed: return "Send failed";
    case EventKind::ProgrammingDone: return "Programming done";
    case EventKind::ProgrammingFailed: return "Programming failed";
    case EventKind::Reset: return "Device reset";
    case EventKind::AlarmRaised: return "Alarm raised";
    case EventKind::AlarmCleared: return "Alarm cleared";
    }
    // Reached only for a value outside the listed kinds, since every case returns.
    return "?";
}

EventLogWindow::EventLogWindow(const history::Recorder& recorder) : recorder_(recorder) {
    setObjectName("eventLogWindow");
    setWindowTitle("Event log");
    // Kept out of the windows whose closing can end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The program may end without closing this window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) savePlacement(this, kPlacementKey);
    });

    filter_ = new QComboBox;
    filter_->setObjectName("eventLogFilter");
    // The item data is what passes compares with an event's channel: -1 lets every event through,
    // 0 only the device's own, and 1 to 4 one demodulator's.
    filter_->addItem("All", -1);
    filter_->addItem("Device", 0);
    for (int ch = 1; ch <= 4; ++ch) filter_->addItem(QString("Demodulator %1").arg(ch), ch);
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });

    table_ = new QTableWidget(0, 4);
    table_->setObjectName("eventLogTable");
    table_->setHorizontalHeaderLabels({"Time", "Channel", "Event", "Text"});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 150);
    table_->setColumnWidth(1, 60);
    table_->setColumnWidth(2, 140);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Show:"));
    top->addWidget(filter_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_);
    resize(640, 360);
    rebuild();
}

EventLogWindow::~EventLogWindow() {
    if (isVisible()) savePlacement(this, kPlacementKey);
}

void EventLogWindow::showEvent(QShowEvent* e) {
    // Only the first show restores the saved placement; later shows keep wherever the window was
    // left in this run.
    if (!placed_) restorePlacement(this, kPlacementKey);
    placed_ = true;
    QWidget::showEvent(e);
}

void EventLogWindow::hideEvent(QHideEvent* e) {
    savePlacement(this, kPlacementKey);
    QWidget::hideEvent(e);
}

int EventLogWindow::channelFilter() const { return filter_->currentData().toInt(); }

void EventLogWindow::setChannelFilter(int channel) {
    const int i = filter_->findData(channel);
    // A channel with no entry is ignored. Choosing the entry already current emits no change, so
    // the table is not rebuilt.
    if (i >= 0) filter_->setCurrentIndex(i);
}

bool EventLogWindow::passes(const history::Event& e) const {
    const int f = channelFilter();
    return f < 0 || f == e.channel;
}

void EventLogWindow::addEvent(const history::Event& e) {
    if (!passes(e)) return;
    insertRow(e);
    // No more rows than the recorder keeps events, however long the program runs.
    const int rows = table_->rowCount();
    // Rows go in at the top, so the bottom row is the oldest and is the one dropped.
    if (rows > static_cast<int>(history::Recorder::kEventsKept)) table_->removeRow(rows - 1);
}

void EventLogWindow::rebuild() {
    // The table is cleared first. Then each recorded event that passes the filter is inserted at
    // row 0, so the last one iterated ends up on top.
    table_->setRowCount(0);
    for (const history::Event& e : recorder_.events())
        if (passes(e)) insertRow(e);
}

void EventLogWindow::insertRow(const history::Event& e) {
    table_->insertRow(0);
    const QString when = QDateTime::fromMSecsSinceEpoch(e.timeMs).toString("yyyy-MM-dd HH:mm:ss");
    // Channel 0 stands for the device itself.
    const QString channel = e.channel ? QString::number(e.channel) : QString("Device");
    const QStringList cells{when, channel, eventTitle(e.kind), QString::fromStdString(e.text)};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(kKindRole, QString(history::kindName(e.kind)));
        if (e.alarm) {
            item->setBackground(QColor(255, 205, 205));
            item->setForeground(QColor(150, 0, 0));
        }
        table_->setItem(0, c, item);
    }
}

}  // namespace vm::widgets
