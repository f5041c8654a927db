#include "control/Address.h"

#include "channel/NumberFromText.h"
#include "control/App.h"
#include "control/Wiring.h"

#include <algorithm>

namespace vm {
namespace {

constexpr const char* kKtNetNetwork = "10.123.13.";
constexpr int kEditing = rgb(255, 255, 0);  // #FFFF00 while Edit5 holds text not yet applied

Component& modeBox(App& app) { return app.model["CheckBox1"]; }
Component& addressEdit(App& app) { return app.model["Edit5"]; }
Component& lastByteControl(App& app) { return app.model["UpDown1"]; }

void useAddress(App& app, const std::string& address) {
    app.link.deviceAddress = address;
    app.model["Label37"].setText("IP Address:  " + address);
}

void useKtNetAddress(App& app) { useAddress(app, kKtNetNetwork + std::to_string(lastByteControl(app).position())); }

// The typed prefix with the up-down's position as the last byte.
void useTypedPrefix(App& app) {
    Component& edit = addressEdit(app);
    edit.setColour(colours::kField);
    const std::string address = parseAddressText(edit.text()).prefix + std::to_string(lastByteControl(app).position());
    edit.setText(address);
    useAddress(app, address);
}

// The whole typed address; its last byte moves the up-down.
void useTypedAddress(App& app) {
    Component& edit = addressEdit(app);
    edit.setColour(colours::kField);
    const ParsedAddress parsed = parseAddressText(edit.text());
    const std::string address = parsed.prefix + std::to_string(parsed.lastByte);
    edit.setText(address);
    lastByteControl(app).setPosition(parsed.lastByte);
    useAddress(app, address);
}

}  // namespace

ParsedAddress parseAddressText(const std::string& text) {
    // The appended dots guarantee four byte texts even for "10.0.0" or an empty field.
    const std::string padded = text + std::string(18, '.');
    std::string parts[4];
    std::size_t pos = 0;
    for (std::string& part : parts) {
        for (; pos < padded.size(); ++pos) {
            const char c = padded[pos];
            if (c == '.') {
                ++pos;
                break;
            }
            if (c >= '0' && c <= '9') part += c;
        }
        if (part.empty()) part = "0";
        part.resize(std::min<std::size_t>(part.size(), 3));
    }
    int bytes[4];
    for (int k = 0; k < 4; ++k) {
        const int n = NumberFromText(parts[k]);
        bytes[k] = n < 0 ? 0 : n > 255 ? 255 : n;
    }
    ParsedAddress r;
    for (int k = 0; k < 3; ++k) r.prefix += std::to_string(bytes[k]) + ".";
    r.lastByte = bytes[3];
    return r;
}

void addressKeyPressed(App& app, char key) {
    if (key != '\r') {
        addressEdit(app).setColour(kEditing);
        return;
    }
    useTypedAddress(app);
}

void lastByteStepped(App& app) {
    if (modeBox(app).checked()) useKtNetAddress(app);
    else useTypedPrefix(app);
}

void useKtNetToggled(App& app) {
    Component& box = modeBox(app);
    if (box.checked()) {
        box.setText("Use KT-Net (10.123.13.x)");
        box.setWidth(150);
        addressEdit(app).setVisible(false);
        useKtNetAddress(app);
    } else {
        box.setText("KT-Net");
        box.setWidth(61);
        addressEdit(app).setVisible(true);
        useTypedPrefix(app);
    }
}

void applyAddressAfterSettings(App& app) {
    if (modeBox(app).checked()) {
        addressEdit(app).setVisible(false);
        useKtNetAddress(app);
    } else {
        addressEdit(app).setVisible(true);
        useTypedAddress(app);
    }
}

void wireAddressHandlers(App& app) {
    app.model.on("CheckBox1", Event::Click, [&app] { useKtNetToggled(app); });
    app.model.on("Edit5", Event::KeyPress, [&app](char key) { addressKeyPressed(app, key); });
    app.model.on("UpDown1", Event::Click, [&app] { lastByteStepped(app); });
}

}  // namespace vm
