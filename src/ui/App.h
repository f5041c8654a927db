// The running program: the window model, the program-wide values, the timers and the socket module.
#pragma once

#include "channel/ChannelTable.h"
#include "link/SocketModule.h"
#include "platform/Bytes.h"
#include "platform/Platform.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"
#include "ui/MainWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace vm {

// Texts written into the comment line by more than one subsystem.
namespace texts {
inline constexpr const char* kComment = "Comment:";
inline constexpr const char* kCommError = "Communication Error !  Check IP Address and Cable !";
inline constexpr const char* kNoAnswerGeneral = "Not found device !    Device answer not received !";
inline constexpr const char* kNoAnswerReading = "Not found device !   Device answer not received !";
inline constexpr const char* kSizeError = "Unknown message ! (Size Error)";
}  // namespace texts

// The decoded blocks of one status reply, channel 1 first.
using StatusReadings = std::array<std::variant<status::QpskReading, status::S2Reading>, 4>;

struct App {
    static constexpr std::size_t kBufferSize = 6400;

    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up: main window creation, socket window creation, About dialog.
    void start();
    // Releases the three buffers and ends the program (the exit paths).
    void exitProgram();

    Platform& platform;
    MainWindow window;
    ComponentModel& model;  // window.model()

    // Program-wide values (set up by FormQ_OnCreate and the settings).
    std::string ProgramFolder;
    std::string SettingsFile;
    int CommState = 0;
    Bytes ProgramBuffer, StatusBuffer, ScratchBuffer;
    std::array<int, 4> DemodKind{1, 1, 1, 1};
    ChannelTable Channels;
    std::uint16_t CommandPort = 56922;
    std::uint16_t StreamPort = 59922;
    std::string DeviceAddress = "10.123.13.101";
    bool StatusDisplayEnabled = false;
    int DeviceTypeCode = 0;  // kept with Label39
    bool buffersReleased = false;
    std::string dialogFolder;  // initial folder of OpenDialog1 and SaveDialog1

    std::unique_ptr<Timer> Timer1;  // response timer of the general controls
    std::unique_ptr<Timer> Timer2;  // two-second repetition
    std::unique_ptr<Timer> Timer3;  // activity lamp
    std::unique_ptr<Timer> Timer4;  // response timer of reading and programming

    SocketModule Socket;

    // Told of every status reply the dispatch takes apart, for whoever keeps readings over time.
    std::function<void(const StatusReadings&)> onStatusReadings;

    // Names of the start-up steps as they ran, for tests of the order.
    std::vector<std::string> startupLog;

    Component& commentLine() { return window.commentLine(); }
    void setComment(const std::string& text) { window.commentLine().setText(text); }

private:
    void FormQ_OnCreate();
    void wireHandlers();
};

// Channel helpers shared by the subsystems.
inline int& demodKindOf(App& app, int channel) { return app.DemodKind.at(static_cast<std::size_t>(channel - 1)); }
inline ChannelPanel& panelOnScreen(App& app, int channel) {
    return app.window.panelOfKind(demodKindOf(app, channel), channel);
}

}  // namespace vm
