// A whole application on the deterministic platform: virtual clock, in-memory network, fixed locale.
#pragma once

#include "platform/fake/FakeNetwork.h"
#include "platform/fake/FakeServices.h"
#include "platform/fake/VirtualClock.h"
#include "control/App.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vm::test {

// A fresh, empty folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return (std::filesystem::path(path_) / relative).string(); }
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

struct TestPlatform {
    explicit TestPlatform(std::string folder)
        : network(clock),
          platform{clock, network, clock, locale, shell, dialogs, std::move(folder), [this] { ++quitCount; }} {}
    VirtualClock clock;
    FakeNetwork network;
    FixedLocale locale;
    RecordingShell shell;
    ScriptedDialogs dialogs;
    int quitCount = 0;
    Platform platform;
};

// The program as started in `folder`, not yet started (call start()).
struct TestApp {
    explicit TestApp(const std::string& folder) : env(folder), app(env.platform) {}
    TestPlatform env;
    App app;

    Component& operator[](const std::string& name) { return app.model[name]; }
    // Types each character through the field's key handler, as a user would.
    void type(const std::string& name, const std::string& text) {
        for (char c : text) app.model.userType(name, c);
    }
    void advance(std::int64_t ms) { env.clock.advance(ms); }
};

}  // namespace vm::test
