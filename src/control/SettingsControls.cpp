#include "control/SettingsControls.h"

#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsDate.h"
#include "settings/SettingsKeys.h"
#include "settings/StoredSettings.h"
#include "control/Address.h"
#include "control/App.h"
#include "control/ChannelOps.h"
#include "control/ViewSwitch.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vm {
namespace keys = settings_keys;

namespace {

std::string readText(const ProfileFile& f, const keys::TextKey& k) {
    return latin1ToUtf8(f.readString(k.section, k.key, k.fallback));
}

void showFamilies(App& app, const StoredSettings& s) {
    for (int ch = 1; ch <= 4; ++ch) {
        const Family family = s.families[static_cast<std::size_t>(ch - 1)];
        // Only the first channel's family moves the View check marks.
        if (ch == 1) {
            app.model["DVBS1"].setChecked(family == Family::Qpsk);
            app.model["DVBS2"].setChecked(family != Family::Qpsk);
        }
        showFamily(app, ch, family);
    }
    for (int ch = 1; ch <= 4; ++ch) {
        ChannelPanel& s2 = app.window.s2(ch);
        s2.symbolBox->setEnabled(!s2.autoSearch->checked());
    }
}

// The project line when the file carries a readable save date, else the file line.
void showFileComment(App& app, const ProfileFile& f, const std::string& path) {
    const std::optional<std::string> date = f.find(keys::kDate.section, keys::kDate.key);
    const LocaleFormats formats = app.platform.locale.formats();
    std::optional<LocalDateTime> saved;
    if (date) saved = parseSettingsDate(formats, latin1ToUtf8(*date), app.platform.clock.now().year);
    if (!saved || toOleDate(*saved) == 0.0) {
        app.setComment(path + " file not found !");
        return;
    }
    app.setComment("Project name: " + readText(f, keys::kName) + "    Date of last saving: " +
                   formatDatePattern(formats.shortDate, *saved) + "   " + formatDatePattern(formats.longTime, *saved));
}

}  // namespace

void readSettings(App& app, const std::string& path) {
    const ProfileFile f = ProfileFile::load(path);
    const StoredSettings s = readStoredSettings(f, app.channels);

    app.model["UpDown1"].setPosition(s.lastAddressByte);
    Component& useKtNet = app.model["CheckBox1"];
    if (useKtNet.checked() != s.useKtNet) {
        useKtNet.setChecked(s.useKtNet);
        useKtNetToggled(app);
    }
    app.model["Edit5"].setText(s.userDefinedIp);
    app.model["Magyar1"].setChecked(s.hungarianHelp);
    app.model["English1"].setChecked(!s.hungarianHelp);

    showFamilies(app, s);
    app.link.commandPort = s.commandPort;
    app.streamPort = s.streamPort;
    for (int ch = 1; ch <= 4; ++ch)
        setMemoryIndex(app, ch, familyOnScreen(app, ch), s.memoryIndex[static_cast<std::size_t>(ch - 1)]);
    app.channels = s.channels;

    showFileComment(app, f, path);
    applyAddressAfterSettings(app);
}

StoredSettings collectSettings(App& app) {
    StoredSettings s;
    s.useKtNet = app.model["CheckBox1"].checked();
    s.lastAddressByte = app.model["UpDown1"].position();
    s.userDefinedIp = app.model["Edit5"].text();
    s.hungarianHelp = app.model["Magyar1"].checked();
    s.qpskView = app.model["DVBS1"].checked();
    s.families = app.families;
    for (int ch = 1; ch <= 4; ++ch) s.memoryIndex[static_cast<std::size_t>(ch - 1)] = memoryIndexOnScreen(app, ch);
    s.commandPort = app.link.commandPort;
    s.streamPort = app.streamPort;
    s.channels = app.channels;
    return s;
}

std::vector<ProfileWrite> settingsWrites(App& app, const LocalDateTime& now) {
    return settingsWrites(collectSettings(app), utf8ToLatin1(formatSettingsDate(app.platform.locale.formats(), now)));
}

bool writeSettings(App& app, const std::string& path) {
    const std::vector<ProfileWrite> writes = settingsWrites(app, app.platform.clock.now());
    // All keys go into the file in memory first; the file on disk is replaced once.
    std::optional<ProfileFile> file = ProfileFile::loadForUpdate(path);
    bool saved = false;
    if (file) {
        for (const ProfileWrite& w : writes) file->writeString(w.section, w.key, w.value);
        saved = file->save(path);
    }
    if (!saved) app.platform.dialogs.showError("Unable to write to " + path);
    return saved;
}

}  // namespace vm
