// The real program in this test process, offscreen, in an empty folder of its own; with `port` its
// settings point it at a device on 127.0.0.2 (loopback only).
#pragma once

#include "widgets/Driver.h"
#include "widgets/Program.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDir>

#include <cstdint>
#include <string>

namespace vm::widgets {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        applyLookAndFeel();
        return a;
    }();
    return *app;
}

struct InFolder {
    explicit InFolder(const std::string& path) : old(QDir::currentPath()) { QDir::setCurrent(QString::fromStdString(path)); }
    ~InFolder() { QDir::setCurrent(old); }
    QString old;
};

struct Started {
    explicit Started(std::uint16_t port = 0) : settings(dir, port) { program.start(); }
    // Written before the program reads it.
    struct Settings {
        Settings(const test::TempFolder& dir, std::uint16_t port) {
            if (port)
                dir.write("Settings/TQ3460a.ini", "[Project]\r\nportCom=" + std::to_string(port) +
                                                     "\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n");
        }
    };
    QApplication& qt = qtApp();
    test::TempFolder dir;
    Settings settings;
    InFolder in{dir.path()};
    QueuedDialogs dialogs;
    Program program{{&dialogs, true}};
};

}  // namespace vm::widgets
