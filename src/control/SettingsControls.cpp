/*
 * Moves the window's settings to and from a profile file. read loads the file, applies the
 * address, language, family, port and memory choices to the window and the link, copies in the
 * channel records, shows a comment about the file, and lets the address controls apply the result
 * last. collect gathers the same values back, and write turns them, with the current date, into
 * key writes that go into an in-memory copy of the file before a single save. Texts cross the file
 * boundary as Latin-1 and are converted to and from UTF-8.
 */
#include "control/SettingsControls.h"

#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsDate.h"
#include "settings/SettingsKeys.h"
#include "settings/StoredSettings.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vm {
namespace keys = settings_keys;

namespace {

std::string readText(const ProfileFile& f, const keys::TextKey& k) {
    // File strings are Latin-1; the key table's fallback is used when the key is missing.
    return latin1ToUtf8(f.readString(k.section, k.key, k.fallback));
}

}  // namespace

void SettingsControls::showFamilies(const StoredSettings& s) {
    for (int ch = 1; ch <= 4; ++ch) {
        // families index 0..3 holds channels 1..4.
        const Family family = s.families[static_cast<std::size_t>(ch - 1)];
        // Only the first channel's family moves the View check marks.
        if (ch == 1) p_.view.checkView(family);
        p_.view.showFamily(ch, family);
    }
    for (int ch = 1; ch <= 4; ++ch) {
        ChannelPanel& s2 = p_.window.s2(ch);
        // Each S2 symbol rate box follows its auto-search switch, just as a click on the switch
        // would set it.
        s2.symbolBox->setEnabled(!s2.autoSearch->checked());
    }
}

// The project line when the file carries a readable save date, else the file line.
void SettingsControls::showFileComment(const ProfileFile& f, const std::string& path) {
    const std::optional<std::string> date = f.find(keys::kDate.section, keys::kDate.key);
    const LocaleFormats formats = p_.platform.locale.formats();
    std::optional<LocalDateTime> saved;
    if (date) saved = parseSettingsDate(formats, latin1ToUtf8(*date), p_.platform.clock.now().year);
    // A missing date, one that does not parse, or one whose OLE date is zero is all reported as a
    // missing file.
    if (!saved || toOleDate(*saved) == 0.0) {
        p_.window.commentLine().setText(path + " file not found !");
        return;
    }
    p_.window.commentLine().setText("Project name: " + readText(f, keys::kName) + "    Date of last saving: " +
                   formatDatePattern(formats.shortDate, *saved) + "   " + formatDatePattern(formats.longTime, *saved));
}

void SettingsControls::read(const std::string& path) {
    const ProfileFile f = ProfileFile::load(path);
    const StoredSettings s = readStoredSettings(f, p_.state.channels);
    AddressControls& address = p_.window.address();

    address.lastByte->setPosition(s.lastAddressByte);
    Component& useKtNet = *address.useKtNet;
    // The toggle handler runs only on a real change, so its effects are not repeated when the file
    // agrees with the window.
    if (useKtNet.checked() != s.useKtNet) {
        useKtNet.setChecked(s.useKtNet);
        p_.address.useKtNetToggled();
    }
    address.address->setText(s.userDefinedIp);
    p_.window.menu().hungarian->setChecked(s.hungarianHelp);
    p_.window.menu().english->setChecked(!s.hungarianHelp);

    showFamilies(s);
    p_.link.commandPort = s.commandPort;
    streamPort = s.streamPort;
    // Memory indices are applied to the family on screen, so showFamilies must run first.
    for (int ch = 1; ch <= 4; ++ch)
        p_.panels.setMemoryIndex(ch, p_.panels.familyOnScreen(ch), s.memoryIndex[static_cast<std::size_t>(ch - 1)]);
    p_.state.channels = s.channels;

    showFileComment(f, path);
    // The address controls act last, once every value from the file is in place.
    p_.address.applyAfterSettings();
}

StoredSettings SettingsControls::collect() {
    AddressControls& address = p_.window.address();
    StoredSettings s;
    s.useKtNet = address.useKtNet->checked();
    s.lastAddressByte = address.lastByte->position();
    s.userDefinedIp = address.address->text();
    s.hungarianHelp = p_.window.menu().hungarian->checked();
    s.qpskView = p_.window.reading().qpskView->checked();
    s.families = p_.state.families;
    // Per channel, only the memory index of the family on screen is saved.
    for (int ch = 1; ch <= 4; ++ch) s.memoryIndex[static_cast<std::size_t>(ch - 1)] = p_.panels.memoryIndexOnScreen(ch);
    s.commandPort = p_.link.commandPort;
    s.streamPort = streamPort;
    s.channels = p_.state.channels;
    return s;
}

std::vector<ProfileWrite> SettingsControls::writes(const LocalDateTime& now) {
    // The save date uses the locale's formats and is stored as Latin-1, like the other texts.
    return settingsWrites(collect(), utf8ToLatin1(formatSettingsDate(p_.platform.locale.formats(), now)));
}

bool SettingsControls::write(const std::string& path) {
    const std::vector<ProfileWrite> writes = this->writes(p_.platform.clock.now());
    // All keys go into the file in memory first; the file on disk is replaced once.
    std::optional<ProfileFile> file = ProfileFile::loadForUpdate(path);
    bool saved = false;
    if (file) {
        for (const ProfileWrite& w : writes) file->writeString(w.section, w.key, w.value);
        saved = file->save(path);
    }
    if (!saved) p_.platform.dialogs.showError("Unable to write to " + path);
    return saved;
}

}  // namespace vm
