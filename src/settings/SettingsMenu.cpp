// The File menu and the close prompt of the main window: where the settings are loaded and saved.
#include "settings/Settings.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {
namespace {

constexpr const char* kFilter = "Settings files (*.ini)|*.ini|All files (*.*)|*.*";
// Where the close prompt sits, from the main window's top-left corner.
constexpr int kPromptRight = 540;
constexpr int kPromptDown = 60;

FileDialogRequest settingsDialog(App& app, const char* title) { return {"ini", kFilter, title, app.dialogFolder}; }

}  // namespace

void LoadSettingsfrom1Click(App& app) {
    const std::optional<std::string> path = app.platform.dialogs.openFile(settingsDialog(app, "Load Settings from ..."));
    if (path) ReadSettings(app, *path);
    else app.setComment("");
}

void SaveSettingsas1Click(App& app) {
    const std::optional<std::string> path = app.platform.dialogs.saveFile(settingsDialog(app, "Save Settings as ..."));
    if (path) WriteSettings(app, *path);
    else app.setComment("");
}

// A failed save keeps the program open with everything it holds, so the user can save elsewhere.
void FormQ_OnClose(App& app) {
    const Component& form = app.model["FormQ"];
    if (app.platform.dialogs.askYesNo("Do you want to save the settings ?", form.left() + kPromptRight,
                                      form.top() + kPromptDown) &&
        !WriteSettings(app, app.SettingsFile))
        return;
    app.exitProgram();
}

void SaveSettingsandExit1Click(App& app) {
    if (WriteSettings(app, app.SettingsFile)) app.exitProgram();
}

void Exit1Click(App& app) { app.exitProgram(); }

void wireSettingsHandlers(App& app) {
    app.model.on("FormQ", Event::Close, [&app] { FormQ_OnClose(app); });
    app.model.on("LoadSettingsfrom1", Event::Click, [&app] { LoadSettingsfrom1Click(app); });
    app.model.on("SaveSettingsas1", Event::Click, [&app] { SaveSettingsas1Click(app); });
    app.model.on("SaveSettingsandExit1", Event::Click, [&app] { SaveSettingsandExit1Click(app); });
    app.model.on("Exit1", Event::Click, [&app] { Exit1Click(app); });
}

}  // namespace vm
