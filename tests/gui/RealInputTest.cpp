// Real keyboard and mouse input: the window on an X server of its own (Xvfb), driven with xdotool
// the way a person's hands drive it, and checked through velmaren-drive's dump.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vm::test {
namespace {

// An X server on a free display number until destroyed.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return;
        for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
            const int number = 100 + (::getpid() + attempt * 7) % 400;
            const std::string n = std::to_string(number);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + n) || std::filesystem::exists("/tmp/.X" + n + "-lock"))
                continue;
            process_.start(xvfb, {QString::fromStdString(":" + n), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!process_.waitForStarted(5000)) return;
            for (int i = 0; i < 100 && process_.state() == QProcess::Running; ++i) {
                if (std::filesystem::exists("/tmp/.X11-unix/X" + n)) {
                    display_ = ":" + n;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (display_.empty()) stop();
        }
    }
    ~XServer() { stop(); }
    const std::string& display() const { return display_; }  // empty when none could be started

private:
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    QProcess process_;
    std::string display_;
};

class RealInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb): real input is not tried";
        ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is missing (scripts/install-deps)";
        writeLoopbackSettings(dir_.path(), freeUdpPort());
        before_ = dir_.read("Settings/TQ3460a.ini");
        drive_ = std::make_unique<DriveSession>(dir_.path(), std::vector<std::string>{"--show"},
                                                std::vector<std::string>{"DISPLAY=" + server_.display(),
                                                                         "QT_QPA_PLATFORM=xcb"});
        ASSERT_EQ(drive_->send("dump FormQ").rfind("{", 0), 0u) << drive_->errors();
    }

    // Runs xdotool on our display; true when it succeeded.
    bool xdotool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_.display()));
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // A mouse click a few pixels into the left part of the widget, where its text is.
    bool clickInto(const std::string& name) {
        const std::string screen = DriveSession::field(drive_->send("dump " + name), "screen");
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(screen.c_str(), "[%d,%d,%d,%d]", &x, &y, &w, &h) != 4) return false;
        return xdotool({"mousemove", "--sync", QString::number(x + std::min(20, w / 2)), QString::number(y + h / 2),
                        "click", "1"});
    }

    // The window takes keys only after the X events have arrived; dumps wait for that.
    std::string textSoon(const std::string& name, const std::string& expected) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text = drive_->text(name);
            if (text == expected) break;
            drive_->send("wait 50");
        }
        return text;
    }

    XServer server_;
    TempFolder dir_;
    std::string before_;
    std::unique_ptr<DriveSession> drive_;
};

TEST_F(RealInput, TypingIntoBoxesAndExitFromTheMenu) {
    DriveSession& drive = *drive_;
    const std::string window = "TQ-3460   Velmaren";
    ASSERT_TRUE(xdotool({"search", "--sync", "--name", QString::fromStdString(window), "windowfocus", "--sync"}));

    ASSERT_EQ(drive.send("click SpeedButton2"), "ok");  // channel 1 in programming mode
    ASSERT_TRUE(clickInto("ComboBox2"));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "11747"}));
    EXPECT_EQ(textSoon("ComboBox2", "11747"), "11747");
    EXPECT_EQ(drive.number("ComboBox2", "colour"), 61680);
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_EQ(textSoon("ComboBox2", " 11747 MHz"), " 11747 MHz");
    EXPECT_EQ(drive.number("ComboBox2", "colour"), 13693168);
    EXPECT_EQ(drive.text("Label8"), "Satellite IF Frequency: 1147 MHz");

    ASSERT_EQ(drive.send("menu DVBS2"), "ok");
    ASSERT_EQ(drive.send("click SpeedButton29"), "ok");
    ASSERT_EQ(drive.send("click CheckBox15"), "ok");  // "Auto Searching" off: the symbol rate box opens
    ASSERT_TRUE(clickInto("ComboBox22"));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "22000"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_EQ(textSoon("ComboBox22", "   22000  kS/s"), "   22000  kS/s");
    EXPECT_EQ(drive.number("ComboBox22", "colour"), 14213344);

    // File > Exit with the mouse and the keyboard: no question, nothing saved.
    ASSERT_EQ(drive.send("answer yes"), "ok");
    ASSERT_TRUE(clickInto("MainMenu1"));  // the first title, "File"
    drive.send("wait 300");
    ASSERT_TRUE(xdotool({"key", "Up", "Return"}));  // the last entry, "Exit"
    EXPECT_TRUE(drive.finished(5000));
    EXPECT_EQ(dir_.read("Settings/TQ3460a.ini"), before_);
}

}  // namespace
}  // namespace vm::test
