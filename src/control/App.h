// The running program: the window model, the device link, the timers of the controllers and each area's state.
// The controllers are the functions of src/control that take an App; this is where they find one another.
#pragma once

#include "channel/ChannelTable.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "window/MainWindow.h"
#include "platform/Bytes.h"
#include "platform/Platform.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vm {

// Texts written into the comment line by more than one controller.
namespace texts {
inline constexpr const char* kComment = "Comment:";
inline constexpr const char* kCommError = "Communication Error !  Check IP Address and Cable !";
inline constexpr const char* kNoAnswerGeneral = "Not found device !    Device answer not received !";
inline constexpr const char* kNoAnswerReading = "Not found device !   Device answer not received !";
inline constexpr const char* kSizeError = "Unknown message ! (Size Error)";
}  // namespace texts

using events::StatusReadings;

// The identification and general controls: what the user selected and what the device said it is.
struct GeneralState {
    int selectedOutput = 0;  // 0, or the Out button's selector value 1, 2, 4 or 8 (shown as SpeedButton13's tag)
    int deviceTypeCode = 0;  // from the last identification (shown as Label39's tag)
};

// What a channel panel has selected, beyond what its components show.
struct PanelSelection {
    int memoryIndex = 0;          // the stored parameter set it works on (shown as its channel-frequency box's tag)
    bool storeRequested = false;  // Store was clicked: the next programming asks the device to keep the channel
};

// The program's files and folders.
struct ProgramFiles {
    std::string programFolder;
    std::string settingsFile;
    std::string dialogFolder;  // initial folder of OpenDialog1 and SaveDialog1
};

struct App {
    static constexpr std::size_t kProgramBufferSize = 6400;

    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up: the main window's creation, the link's creation, the About dialog.
    void start();
    // Releases the programming buffer and ends the program (the exit paths).
    void exitProgram();

    Platform& platform;
    MainWindow window;
    ComponentModel& model;  // window.model()

    std::unique_ptr<Timer> repetitionTimer;  // two-second repeated reading
    std::unique_ptr<Timer> lampTimer;        // the activity lamp
    DeviceLink link;

    ProgramFiles files;
    GeneralState general;
    ChannelTable channels;
    std::array<Family, 4> families{Family::Qpsk, Family::Qpsk, Family::Qpsk, Family::Qpsk};  // per channel, on screen
    bool statusDisplayEnabled = false;
    Bytes programBuffer;                       // the four programming records
    std::array<std::array<PanelSelection, 4>, 2> selections{};  // per family (QPSK, S2) and channel
    bool buffersReleased = false;
    std::uint16_t streamPort = 59922;          // "portTs" of the settings, kept for writing back

    // Every exchange's outcome and every decoded status reply, for the comment line, the history and the rest.
    events::EventBus events;

    // Names of the start-up steps as they ran, for tests of the order.
    std::vector<std::string> startupLog;

    PanelSelection& selection(Family family, int channel) {
        return selections.at(family == Family::Qpsk ? 0 : 1).at(static_cast<std::size_t>(channel - 1));
    }
    Component& commentLine() { return window.commentLine(); }
    void setComment(const std::string& text) { window.commentLine().setText(text); }

private:
    struct Timers;
    static Timers createTimers(TimerFactory& factory);
    App(Platform& platform, Timers&& timers);
    void createMainWindow();
    void wireHandlers();
};

// Channel helpers shared by the controllers.
inline Family& familyOf(App& app, int channel) { return app.families.at(static_cast<std::size_t>(channel - 1)); }
inline ChannelPanel& panelOnScreen(App& app, int channel) {
    return app.window.panel(familyOf(app, channel), channel);
}

}  // namespace vm
