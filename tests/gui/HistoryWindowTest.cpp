// The history windows in the real program, in process: where the View menu offers them, the keys of the menu
// commands, the windows' placement in the user's folder, and what they show for a lock loss.
#include "widgets/Driver.h"
#include "widgets/Program.h"
#include "widgets/history/EventLogWindow.h"
#include "widgets/history/HistoryWindow.h"
#include "support/TestApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::widgets {
namespace {

// Fixture that starts the real Program in a temporary folder. XDG_CONFIG_HOME points into that
// folder so window placements land under dir/user-config, and the offscreen platform needs no
// display. The QApplication is created only once per process and then reused by later tests; argc
// and argv are static because QApplication keeps referring to them. The working folder is changed
// before Program is built and started.
struct StartedInFolder {
    StartedInFolder() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.file("user-config")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "gui_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            applyLookAndFeel();
        }
        // Program is created after the folder change, so relative paths it resolves while starting
        // fall inside the temporary folder.
        QDir::setCurrent(QString::fromStdString(dir.path()));
        program = std::make_unique<Program>(ProgramOptions{&dialogs, true});
        program->start();
    }
    ~StartedInFolder() {
        // The program is destroyed before the old working folder is restored, so anything it
        // writes on shutdown still goes into the temporary folder.
        program.reset();
        QDir::setCurrent(old);
    }
    // Declared first, so it is initialised before the constructor body runs and captures the
    // working folder as it was before setCurrent.
    QString old = QDir::currentPath();
    test::TempFolder dir;
    QueuedDialogs dialogs;
    std::unique_ptr<Program> program;
};

// Builds an S2 reading with the input level fixed at -45 dBm and a carrier-to-noise of 11 dB when
// locked, 0 dB otherwise.
status::S2Reading s2(bool locked) {
    status::S2Reading r;
    r.locked = locked;
    r.inputLevelDbm = -45;
    r.carrierToNoiseDb = locked ? 11 : 0;
    return r;
}

TEST(HistoryWindows, ViewMenuEntriesComeAfterTheSpecifiedOnesAndMenuCommandsHaveKeys) {
    StartedInFolder s;
    View& view = s.program->view();
    auto* menu = qobject_cast<QMenu*>(view.widget("View1"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Five entries: the two specified family actions, a separator, then Signal history and Event
    // log.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0], view.widget("DVBS1"));
    EXPECT_EQ(actions[1], view.widget("DVBS2"));
    EXPECT_EQ(actions[0]->text(), "QPSK (DVB-S)");
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Signal history");
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence("Ctrl+H"));
    EXPECT_EQ(actions[4]->text(), "Event log");
    EXPECT_EQ(actions[4]->shortcut(), QKeySequence("Ctrl+L"));

    // Each menu command must have its key and keep the text of the model entry with the same name.
    const std::pair<const char*, const char*> keys[] = {
        {"LoadSettingsfrom1", "Ctrl+O"}, {"SaveSettingsas1", "Ctrl+S"}, {"Exit1", "Ctrl+Q"}, {"TQ34602", "F1"}};
    for (const auto& [name, key] : keys) {
        auto* a = qobject_cast<QAction*>(view.widget(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->shortcut(), QKeySequence(key)) << name;
        EXPECT_EQ(a->text().toStdString(), s.program->app().model[name].text()) << name;
    }
}

TEST(HistoryWindows, RememberTheirPlaceInTheUsersConfigurationFolder) {
    StartedInFolder s;
    HistoryFeature& f = s.program->history();
    f.historyAction()->trigger();
    HistoryWindow& w = f.historyWindow();
    ASSERT_TRUE(w.isVisible());
    w.resize(760, 600);
    w.hide();
    // The placement file sits in a gui_tests folder under the redirected configuration folder, not
    // next to the settings.
    const auto file = std::filesystem::path(s.dir.file("user-config")) / "gui_tests" / "windows.ini";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;

    // A new window on the same recorder reads the stored placement back, so it opens at the size
    // saved when the first one was hidden.
    HistoryWindow again(f.recorder(), {});
    again.show();
    EXPECT_EQ(again.size(), QSize(760, 600));
    // The settings file is not where it went.
    EXPECT_FALSE(std::filesystem::exists(s.dir.file("Settings/TQ3460a.ini")));
}

TEST(HistoryWindows, ShowALockLossShadedAndFilteredByChannel) {
    StartedInFolder s;
    HistoryFeature& f = s.program->history();
    // Four readings of four channels. Channels 1 and 2 stay locked, channel 3 goes locked, lost,
    // lost, locked, and channel 4 never locks. Afterwards the NoStatus outcome adds a device-wide
    // event.
    for (bool locked : {true, false, false, true})
        f.recorder().recordReadings({s2(true), s2(true), s2(locked), s2(false)});
    s.program->app().events.publish(events::Outcome::NoStatus);

    HistoryWindow& h = f.historyWindow();
    h.show();
    h.redraw();
    EXPECT_EQ(h.shadedPeriods(), 1);  // channel 4 never locked: shaded grey, no alarm
    // 4 channels x 4 readings = 16 points; filtering to channel 4 leaves its 4.
    EXPECT_EQ(h.plottedPoints(), 16);
    h.setChannel(4);
    EXPECT_EQ(h.shadedPeriods(), 0);
    EXPECT_EQ(h.plottedPoints(), 4);

    EventLogWindow& log = f.eventLogWindow();
    // Newest first: the device event, then channel 3's regain and loss. Filter 3 keeps its two
    // rows, and filter 0 keeps only the device-wide row.
    EXPECT_EQ(log.table()->rowCount(), 3);
    EXPECT_EQ(log.table()->item(0, 2)->text(), "Device not answering");
    EXPECT_EQ(log.table()->item(2, 2)->text(), "Lock lost");
    EXPECT_EQ(log.table()->item(2, 1)->text(), "3");
    log.setChannelFilter(3);
    EXPECT_EQ(log.table()->rowCount(), 2);
    log.setChannelFilter(0);
    EXPECT_EQ(log.table()->rowCount(), 1);
}

}  // namespace
}  // namespace vm::widgets
