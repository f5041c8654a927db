/*
 * Turns the KT-Net checkbox, the address edit and the up-down position into the device address.
 * useAddress stores that address in the DeviceLink and shows it in the label. In KT-Net mode the
 * address is the fixed network prefix plus the up-down position. Otherwise the typed text is
 * normalised by parseAddressText: Enter takes the whole typed address, and an up-down step keeps
 * the typed prefix with the new last byte. wire connects the three controls' events to these
 * paths.
 */
#include "control/Address.h"

#include "channel/NumberFromText.h"

#include <algorithm>

namespace vm {
namespace {

constexpr const char* kKtNetNetwork = "10.123.13.";
constexpr int kEditing = rgb(255, 255, 0);  // #FFFF00 while Edit5 holds text not yet applied

}  // namespace

void AddressSelector::useAddress(const std::string& address) {
    link_.deviceAddress = address;
    parts_.shown->setText("IP Address:  " + address);
}

// The up-down position is used as it stands, with no range check here.
void AddressSelector::useKtNetAddress() { useAddress(kKtNetNetwork + std::to_string(parts_.lastByte->position())); }

// The typed prefix with the up-down's position as the last byte.
void AddressSelector::useTypedPrefix() {
    Component& edit = *parts_.address;
    edit.setColour(colours::kField);
    // The typed last byte is replaced by the up-down position, and the normalised text is written
    // back into the edit.
    const std::string address = parseAddressText(edit.text()).prefix + std::to_string(parts_.lastByte->position());
    edit.setText(address);
    useAddress(address);
}

// The whole typed address; its last byte moves the up-down.
void AddressSelector::useTypedAddress() {
    Component& edit = *parts_.address;
    edit.setColour(colours::kField);
    const ParsedAddress parsed = parseAddressText(edit.text());
    const std::string address = parsed.prefix + std::to_string(parsed.lastByte);
    edit.setText(address);
    // The up-down moves to the typed last byte, so the next step continues from it.
    parts_.lastByte->setPosition(parsed.lastByte);
    useAddress(address);
}

ParsedAddress parseAddressText(const std::string& text) {
    // The appended dots guarantee four byte texts even for "10.0.0" or an empty field.
    const std::string padded = text + std::string(18, '.');
    std::string parts[4];
    std::size_t pos = 0;
    for (std::string& part : parts) {
        // Characters other than digits and dots are skipped. Text after the third dot is ignored.
        for (; pos < padded.size(); ++pos) {
            const char c = padded[pos];
            if (c == '.') {
                ++pos;
                break;
            }
            if (c >= '0' && c <= '9') part += c;
        }
        if (part.empty()) part = "0";
        // At most three digits are kept, so "1234" gives 123, and NumberFromText always gets a
        // short run of digits.
        part.resize(std::min<std::size_t>(part.size(), 3));
    }
    int bytes[4];
    for (int k = 0; k < 4; ++k) {
        const int n = NumberFromText(parts[k]);
        // Each byte is clamped to 0..255: "999" gives 255.
        bytes[k] = n < 0 ? 0 : n > 255 ? 255 : n;
    }
    ParsedAddress r;
    for (int k = 0; k < 3; ++k) r.prefix += std::to_string(bytes[k]) + ".";
    r.lastByte = bytes[3];
    return r;
}

void AddressSelector::addressKeyPressed(char key) {
    // Any key other than Enter only colours the edit to show the text is not yet applied. Enter
    // applies it and restores the field colour.
    if (key != '\r') {
        parts_.address->setColour(kEditing);
        return;
    }
    useTypedAddress();
}

void AddressSelector::lastByteStepped() {
    if (parts_.useKtNet->checked()) useKtNetAddress();
    else useTypedPrefix();
}

void AddressSelector::useKtNetToggled() {
    Component& box = *parts_.useKtNet;
    // Checking the box widens it and hides the edit. Unchecking keeps the typed prefix but takes
    // the last byte from the up-down.
    if (box.checked()) {
        box.setText("Use KT-Net (10.123.13.x)");
        box.setWidth(150);
        parts_.address->setVisible(false);
        useKtNetAddress();
    } else {
        box.setText("KT-Net");
        box.setWidth(61);
        parts_.address->setVisible(true);
        useTypedPrefix();
    }
}

void AddressSelector::applyAfterSettings() {
    if (parts_.useKtNet->checked()) {
        parts_.address->setVisible(false);
        useKtNetAddress();
    } else {
        parts_.address->setVisible(true);
        // Unlike unchecking the box, this takes the whole typed address, and its last byte moves
        // the up-down.
        useTypedAddress();
    }
}

void AddressSelector::wire(ComponentModel& model) {
    model.on("CheckBox1", Event::Click, [this] { useKtNetToggled(); });
    model.on("Edit5", Event::KeyPress, [this](char key) { addressKeyPressed(key); });
    model.on("UpDown1", Event::Click, [this] { lastByteStepped(); });
}

}  // namespace vm
