// The programs as a user installs and starts them: --help and --version of each, the settings
// folder option, and the Help and companion menu entries of an installation (cmake --install).
#include "gui/DriveSession.h"
#include "support/FreeUdpPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

// exitCode stays -1 when the program times out or does not exit normally; out and err stay empty
// on timeout.
struct Finished {
    int exitCode = -1;
    QString out, err;
};

// Runs a program to its end in `folder` with `env` added, feeding it `input`.
Finished run(const QString& program, const QStringList& args, const QString& folder,
        const QStringList& env = {}, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Each entry is "NAME=value", split at the first '=' so the value may itself contain '='.
    // These entries override the inherited environment.
    for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    // Closing the write channel after the input gives the program end-of-file, so one that reads
    // standard input until it ends can finish.
    p.write(input);
    p.closeWriteChannel();
    Finished r;
    // After 30 s the program is killed and the default Finished is returned, so a hung program
    // shows up as exit code -1.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString built(const char* name) { return QString::fromStdString(builtProgram(name)); }

// A shell script standing in for a program on PATH: it writes its arguments to `log`.
void writeRecorder(const QString& path, const QString& log) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\necho \"$0 $*\" >> '" + log + "'\n").toUtf8());
    f.close();
    // Adds the owner execute bit so the script can be started through PATH.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QString readAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty string, which lets logShows keep polling before
    // the recorder has written anything.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Programs are started detached: give the recorder a moment to write its line.
bool logShows(const QString& log, const QString& text) {
    // Polls up to 50 times with 100 ms between tries, about 5 s in all.
    for (int i = 0; i < 50; ++i) {
        if (readAll(log).contains(text)) return true;
        QThread::msleep(100);
    }
    return false;
}

TEST(ProgramCommandLine, HelpAndVersionNeitherOpenAWindowNorSend) {
    const std::uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    QUdpSocket device;  // where the settings point: nothing may arrive here
    // ShareAddress lets the port still be bound by others while this socket watches for anything
    // sent to the address the settings name.
    ASSERT_TRUE(device.bind(QHostAddress("127.0.0.2"), port, QAbstractSocket::ShareAddress));
    TempFolder dir;
    writeLoopbackSettings(dir.path(), port);

    // No display and the desktop platform forced: creating any window would abort the program.
    const QStringList noDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    QString version;
    for (const char* program : {"velmaren", "velmaren-drive", "velmaren-sim"}) {
        SCOPED_TRACE(program);
        // Every program must answer --help with exit code 0 and list both options.
        const Finished help = run(built(program), {"--help"}, QString::fromStdString(dir.path()), noDisplay);
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("--help"));

        const Finished v = run(built(program), {"--version"}, QString::fromStdString(dir.path()), noDisplay);
        EXPECT_EQ(v.exitCode, 0) << v.err.toStdString();
        // The whole output must be exactly "name X.Y" and one newline.
        const QRegularExpressionMatch m = QRegularExpression("^(\\S+) ([0-9]+\\.[0-9]+)\n$").match(v.out);
        ASSERT_TRUE(m.hasMatch()) << v.out.toStdString();
        EXPECT_EQ(m.captured(1), program);
        // The first program fixes the version string, and each later one must match it.
        if (version.isEmpty()) version = m.captured(2);
        EXPECT_EQ(m.captured(2), version) << "every program carries the project version";
    }
    // Waits and processes events so that any datagram already sent would be delivered before the
    // check.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(device.hasPendingDatagrams());
}

TEST(ProgramCommandLine, UnknownOptionsAndStrayArgumentsGiveAUsageLineAndExitTwo) {
    TempFolder dir;
    const QString folder = QString::fromStdString(dir.path());
    for (const char* program : {"velmaren", "velmaren-drive", "velmaren-sim"}) {
        // Both an unknown long option and an unknown short one must be refused.
        for (const QStringList& args : {QStringList{"--nonsense"}, QStringList{"-x"}}) {
            SCOPED_TRACE(std::string(program) + " " + args.join(' ').toStdString());
            const Finished r = run(built(program), args, folder, {"QT_QPA_PLATFORM=offscreen"});
            EXPECT_EQ(r.exitCode, 2);
            // "sage" matches either "Usage" or "usage".
            EXPECT_TRUE(r.err.contains("sage")) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    // A positional argument and an option without its value are usage errors too, with exit code
    // 2.
    const Finished stray = run(built("velmaren"), {"extra"}, folder, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(stray.exitCode, 2);
    EXPECT_TRUE(stray.err.contains("Usage: velmaren [options]")) << stray.err.toStdString();
    const Finished missingValue = run(built("velmaren"), {"--settings-folder"}, folder, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(missingValue.exitCode, 2);
}

TEST(ProgramCommandLine, SettingsFolderIsCreatedAndAnUnusableOneIsRefused) {
    TempFolder dir;
    const QString wanted = QString::fromStdString(dir.file("new/place"));
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(e);
    p.start(built("velmaren"), {"--settings-folder", wanted});
    ASSERT_TRUE(p.waitForStarted(10000));
    // Still running after 1.5 s means the window program started; only then is the folder checked.
    EXPECT_FALSE(p.waitForFinished(1500)) << "the window program keeps running";
    EXPECT_TRUE(QDir(wanted).exists());
    p.kill();
    p.waitForFinished(3000);

    // A folder below a plain file cannot be created. This gives exit code 1, apart from the usage
    // errors' 2.
    dir.write("plain-file", "x");
    const Finished r = run(built("velmaren"), {"--settings-folder", QString::fromStdString(dir.file("plain-file/sub"))},
                      QString::fromStdString(dir.path()), {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot use the settings folder")) << r.err.toStdString();
}

// An installation made by cmake --install into a folder of its own, with recorders on PATH in
// place of the desktop's document opener and of the companion programs.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = QString::fromStdString(dir.file("prefix"));
        // Installs the build tree into a prefix inside the temporary folder and fails the test if
        // cmake fails.
        const Finished install = run("cmake", {"--install", VELMAREN_BINARY_DIR, "--prefix", prefix},
                                QString::fromStdString(dir.path()));
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (!QFile::exists(prefix + "/bin/velmaren-drive")) GTEST_SKIP() << "velmaren-drive is not built";
        bin = QString::fromStdString(dir.file("bin"));
        QDir().mkpath(bin);
        log = QString::fromStdString(dir.file("started.log"));
        // At first bin holds only the xdg-open recorder, so any companion program is absent until
        // a test writes its recorder.
        writeRecorder(bin + "/xdg-open", log);
        work = QString::fromStdString(dir.file("work"));
        // Nothing here talks to the device, but the settings keep it on loopback all the same.
        writeLoopbackSettings(work.toStdString(), freeUdpPort());
    }
    // Runs the installed velmaren-drive in an empty working folder; returns the comment line.
    QString commentAfter(const QString& commands) {
        // PATH is only bin, so only recorders can be found. The commands end with a dump of
        // Label41 and quit. The line naming Label41 gives the text field, and "<no answer>" is
        // returned if no such line appears.
        const Finished r = run(prefix + "/bin/velmaren-drive", {}, work, {"PATH=" + bin, "QT_QPA_PLATFORM=offscreen"},
                          (commands + "dump Label41\nquit\n").toUtf8());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts))
            if (line.contains("\"name\":\"Label41\""))
                return QString::fromStdString(DriveSession::field(line.toStdString(), "text"));
        return "<no answer>";
    }

    TempFolder dir;
    QString prefix, bin, log, work;
};

TEST_F(Installed, HelpOpensTheInstalledDocumentOfTheViewAndLanguage) {
    const QString help = prefix + "/share/velmaren/Help";
    ASSERT_TRUE(QFile::exists(help + "/S2Help_a.pdf"));

    // An empty comment means the document was opened. DVBS2 picks the S2 document and Magyar1
    // picks the other language's letter, as the two file names show.
    EXPECT_EQ(commentAfter("click DVBS2\nclick TQ34602\n"), "");
    EXPECT_TRUE(logShows(log, help + "/S2Help_a.pdf")) << readAll(log).toStdString();
    EXPECT_EQ(commentAfter("click DVBS1\nclick Magyar1\nclick TQ34602\n"), "");
    EXPECT_TRUE(logShows(log, help + "/QPSKHelp_m.pdf")) << readAll(log).toStdString();

    // A Help folder in the working folder still comes first.
    QDir().mkpath(work + "/Help");
    // The copy in the working folder's Help folder is what gets opened, not the installed file.
    QFile::copy(help + "/S2Help_a.pdf", work + "/Help/S2Help_a.pdf");
    EXPECT_EQ(commentAfter("click DVBS2\nclick TQ34602\n"), "");
    EXPECT_TRUE(logShows(log, work + "/Help/S2Help_a.pdf"));

    // Without the documents anywhere, the failure message of the family.
    QDir(work + "/Help").removeRecursively();
    // With the installed Help folder renamed and the working one removed, the document is found
    // nowhere. The expected messages are compared exactly, including the space in the file name.
    ASSERT_TRUE(QDir().rename(help, help + ".away"));
    EXPECT_EQ(commentAfter("click DVBS2\nclick TQ34602\n"), "Cannot open: S2Help_ .pdf !");
    EXPECT_EQ(commentAfter("click DVBS1\nclick TQ34602\n"), "Cannot open: QPSKHelp_ .pdf !");
}

TEST_F(Installed, CompanionProgramsAreFoundOnPathByTheirProgramNames) {
    struct Case {
        const char* item;
        const char* program;
        const char* running;
        const char* missing;
    };
    // For each entry, first with no recorder of that name on PATH, then with one written under the
    // program name: the comment changes from the not-found message to the running message, and the
    // log shows the recorder's path.
    for (const Case& c : {Case{"VLCMediaPlayer1", "vlc", "VLC Media Player software is running.",
                               "VLC Media Player (vlc.exe) software not found !"},
                          Case{"Wireshark1", "wireshark", "Wireshark software is running.",
                               "Wireshark (Wireshark.exe) software not found !"},
                          Case{"TQ3520GigabitEthernetController1", "NETSTRM5",
                               "TQ-3520 Gigabit Ethernet Controller software is running.",
                               "TQ-3520 Gigabit Ethernet Controller software not found !"},
                          Case{"SReaderLite1", "tsreaderlite", "TS Reader Lite software is running.",
                               "TS Reader Lite (TSReaderLite.exe) software not found !"}}) {
        SCOPED_TRACE(c.item);
        const QString command = QString("click %1\n").arg(c.item);
        EXPECT_EQ(commentAfter(command), c.missing);
        writeRecorder(bin + "/" + c.program, log);
        EXPECT_EQ(commentAfter(command), c.running);
        EXPECT_TRUE(logShows(log, bin + "/" + c.program)) << readAll(log).toStdString();
    }
}

}  // namespace
}  // namespace vm::test
