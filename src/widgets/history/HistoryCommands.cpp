/*
 * Answers the driver's commands by acting on the history and event log windows through
 * HistoryFeature and reading back what they show. The feature builds a window on first use, so a
 * command can be answered before that window was ever opened. Answers are plain text or JSON text
 * built by hand.
 */
#include "widgets/history/HistoryCommands.h"

#include "widgets/history/EventLogWindow.h"
#include "widgets/history/HistoryFeature.h"
#include "widgets/history/HistoryWindow.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTableWidget>

namespace vm::widgets {
namespace {

// Quotes and backslashes are escaped, and every control byte, newline included, becomes a space.
// Bytes from 0x80 up, such as UTF-8 sequences, pass unchanged because the check casts to unsigned
// char.
std::string json(const QString& text) {
    std::string out = "\"";
    for (char c : text.toStdString()) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
    return out + '"';
}

std::string eventRows(EventLogWindow& w, const std::string& filter) {
    // An empty filter keeps the one already chosen. An unknown filter answers with an error and
    // changes nothing.
    if (filter == "all") w.setChannelFilter(-1);
    else if (filter == "device") w.setChannelFilter(0);
    else if (filter.size() == 1 && filter[0] >= '1' && filter[0] <= '4') w.setChannelFilter(filter[0] - '0');
    else if (!filter.empty()) return "error: events takes all, device or 1..4";
    QTableWidget* t = w.table();
    std::string out = "[";
    for (int r = 0; r < t->rowCount(); ++r) {
        out += r ? "," : "";
        // The kind is read from the role data of column 0, which holds the kind's name, not the
        // title shown in column 2.
        out += "{\"time\":" + json(t->item(r, 0)->text()) + ",\"channel\":" + json(t->item(r, 1)->text()) +
               ",\"kind\":" + json(t->item(r, 0)->data(Qt::UserRole).toString()) +
               ",\"text\":" + json(t->item(r, 3)->text()) + "}";
    }
    return out + "]";
}

std::string historyState(HistoryFeature& f) {
    HistoryWindow& w = f.historyWindow();
    // Redrawn first, so the counts reflect what the recorder holds now, even while the window is
    // hidden.
    w.redraw();
    std::string out = "{\"samples\":[";
    for (int ch = 1; ch <= 4; ++ch) out += (ch > 1 ? "," : "") + std::to_string(f.recorder().ring(ch).size());
    return out + "],\"points\":" + std::to_string(w.plottedPoints()) +
           ",\"shaded\":" + std::to_string(w.shadedPeriods()) +
           ",\"outages\":" + std::to_string(w.outagesShown()) + ",\"visible\":" + (w.isVisible() ? "true" : "false") +
           "}";
}

}  // namespace

std::optional<std::string> historyCommand(HistoryFeature& f, const std::string& command, const std::string& rest) {
    if (command == "open") {
        QAction* a = rest == "history" ? f.historyAction() : rest == "events" ? f.eventLogAction() : nullptr;
        if (!a) return "error: open takes history or events";
        a->trigger();
        return "ok";
    }
    if (command == "events") return eventRows(f.eventLogWindow(), rest);
    if (command == "history") return historyState(f);
    if (command == "export") {
        f.historyWindow().exportWithDialog();
        const std::string error = f.historyWindow().lastExportError();
        // A cancelled dialog leaves the error empty, so it also answers ok.
        return error.empty() ? "ok" : "error: " + error;
    }
    if (command == "shot") {
        const auto sp = rest.find(' ');
        QWidget* w = historyFeatureWindow(f, rest.substr(0, sp));
        if (!w || sp == std::string::npos) return "error: shot takes history or events and a file name";
        // Pending events are handled first, so the picture shows the window's current state.
        QApplication::processEvents();
        if (!w->grab().save(QString::fromStdString(rest.substr(sp + 1)), "PNG"))
            return "error: cannot write " + rest.substr(sp + 1);
        return "ok";
    }
    // No answer tells the caller the command is none of these.
    return std::nullopt;
}

}  // namespace vm::widgets
