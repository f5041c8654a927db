// The File menu and the close prompt of the main window: where the settings are loaded and saved.
#include "control/SettingsControls.h"


namespace vm {
namespace {

constexpr const char* kFilter = "Settings files (*.ini)|*.ini|All files (*.*)|*.*";
// Where the close prompt sits, from the main window's top-left corner.
constexpr int kPromptRight = 540;
constexpr int kPromptDown = 60;

FileDialogRequest settingsDialog(const ProgramFiles& files, const char* title) {
    return {"ini", kFilter, title, files.dialogFolder};
}

}  // namespace

void SettingsControls::loadFromFile() {
    const std::optional<std::string> path = p_.platform.dialogs.openFile(settingsDialog(p_.files, "Load Settings from ..."));
    if (path) read(*path);
    else p_.window.commentLine().setText("");
}

void SettingsControls::saveAs() {
    const std::optional<std::string> path = p_.platform.dialogs.saveFile(settingsDialog(p_.files, "Save Settings as ..."));
    if (path) write(*path);
    else p_.window.commentLine().setText("");
}

// A failed save keeps the program open with everything it holds, so the user can save elsewhere.
void SettingsControls::mainWindowClosing() {
    const Component& form = *p_.window.device().form;
    if (p_.platform.dialogs.askYesNo("Do you want to save the settings ?", form.left() + kPromptRight,
                                     form.top() + kPromptDown) &&
        !write(p_.files.settingsFile))
        return;
    exit_();
}

void SettingsControls::saveAndExit() {
    if (write(p_.files.settingsFile)) exit_();
}

void SettingsControls::wire(ComponentModel& model) {
    model.on("FormQ", Event::Close, [this] { mainWindowClosing(); });
    model.on("LoadSettingsfrom1", Event::Click, [this] { loadFromFile(); });
    model.on("SaveSettingsas1", Event::Click, [this] { saveAs(); });
    model.on("SaveSettingsandExit1", Event::Click, [this] { saveAndExit(); });
    model.on("Exit1", Event::Click, [this] { exitWithoutSaving(); });
}

}  // namespace vm
