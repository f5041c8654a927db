// The File menu and the close prompt of the main window: where the settings are loaded and saved.
#include "control/SettingsControls.h"

#include "control/App.h"
#include "control/Wiring.h"

namespace vm {
namespace {

constexpr const char* kFilter = "Settings files (*.ini)|*.ini|All files (*.*)|*.*";
// Where the close prompt sits, from the main window's top-left corner.
constexpr int kPromptRight = 540;
constexpr int kPromptDown = 60;

FileDialogRequest settingsDialog(App& app, const char* title) { return {"ini", kFilter, title, app.files.dialogFolder}; }

}  // namespace

void loadSettingsFromFile(App& app) {
    const std::optional<std::string> path = app.platform.dialogs.openFile(settingsDialog(app, "Load Settings from ..."));
    if (path) readSettings(app, *path);
    else app.setComment("");
}

void saveSettingsAs(App& app) {
    const std::optional<std::string> path = app.platform.dialogs.saveFile(settingsDialog(app, "Save Settings as ..."));
    if (path) writeSettings(app, *path);
    else app.setComment("");
}

// A failed save keeps the program open with everything it holds, so the user can save elsewhere.
void mainWindowClosing(App& app) {
    const Component& form = app.model["FormQ"];
    if (app.platform.dialogs.askYesNo("Do you want to save the settings ?", form.left() + kPromptRight,
                                      form.top() + kPromptDown) &&
        !writeSettings(app, app.files.settingsFile))
        return;
    app.exitProgram();
}

void saveSettingsAndExit(App& app) {
    if (writeSettings(app, app.files.settingsFile)) app.exitProgram();
}

void exitWithoutSaving(App& app) { app.exitProgram(); }

void wireSettingsHandlers(App& app) {
    app.model.on("FormQ", Event::Close, [&app] { mainWindowClosing(app); });
    app.model.on("LoadSettingsfrom1", Event::Click, [&app] { loadSettingsFromFile(app); });
    app.model.on("SaveSettingsas1", Event::Click, [&app] { saveSettingsAs(app); });
    app.model.on("SaveSettingsandExit1", Event::Click, [&app] { saveSettingsAndExit(app); });
    app.model.on("Exit1", Event::Click, [&app] { exitWithoutSaving(app); });
}

}  // namespace vm
