#include "headless/SettingsFile.h"

#include "channel/ProgramRecord.h"
#include "channel/RecordLayout.h"
#include "ui/App.h"
#include "ui/ChannelOps.h"
#include "ui/ProgrammingControls.h"
#include "ui/SettingsControls.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace vm::headless {
namespace {

// The window's program-wide state needs a platform; without a window nothing of it but the clock is used.
class IdleTimer : public Timer {
public:
    void setInterval(int ms) override { interval_ = ms; }
    int interval() const override { return interval_; }
    void setEnabled(bool) override {}
    bool enabled() const override { return false; }

private:
    int interval_ = 1000;
};

class IdleServices : public TimerFactory, public Network, public Locale, public Shell, public Dialogs {
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<IdleTimer>(); }
    std::unique_ptr<DatagramSocket> createSocket() override { return nullptr; }
    LocaleFormats formats() const override { return {}; }
    int open(const std::string&, const std::string&, const std::string&, const std::string&, ShowMode) override {
        return 2;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    bool askYesNo(const std::string&, int, int) override { return false; }
    void showError(const std::string&) override {}
};

struct SettingsState {
    explicit SettingsState(Clock& clock, const std::string& path)
        : platform{services, services, clock, services, services, services, "", [] {}}, app(platform) {
        app.programBuffer.assign(App::kProgramBufferSize, 0);
        app.files.settingsFile = path;
        readSettings(app, path);
    }
    IdleServices services;
    Platform platform;
    App app;
};

class NoClock : public Clock {
public:
    LocalDateTime now() const override { return {}; }
};

}  // namespace

DeviceEndpoint deviceEndpointFrom(const std::string& settingsPath) {
    NoClock clock;
    SettingsState s(clock, settingsPath);
    return {s.app.link.deviceAddress, s.app.link.commandPort};
}

std::optional<Bytes> programRecordsFrom(const std::string& settingsPath, const ProgramChoice& choice, Clock& clock,
                                        std::string* error) {
    if (!std::ifstream(settingsPath)) {
        if (error) *error = "cannot read settings file " + settingsPath;
        return std::nullopt;
    }
    SettingsState s(clock, settingsPath);
    App& app = s.app;
    for (int ch = 1; ch <= 4; ++ch) {
        ChannelPanel& panel = panelOnScreen(app, ch);
        const bool programmed = choice.channel == 0 || choice.channel == ch;
        panel.readOnly->setDown(!programmed);
        panel.programming->setDown(programmed);
        const Family family = familyOnScreen(app, ch);
        if (programmed && choice.memory) setMemoryIndex(app, ch, family, *choice.memory);
        storeRequested(app, ch, family) = programmed && choice.store;
    }
    buildProgramRecords(app);
    return Bytes(app.programBuffer.begin(), app.programBuffer.begin() + record::kRecords * record::kRecordBytes);
}

LocalDateTime SystemClock::now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    LocalDateTime r;
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec;
    r.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    r.zone = local.tm_zone ? local.tm_zone : "";
    return r;
}

}  // namespace vm::headless
