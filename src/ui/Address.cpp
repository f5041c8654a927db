/*
 * Applies the device address once the settings are read. With CheckBox1 checked, Edit5 is hidden
 * and the address becomes a fixed three-byte prefix plus UpDown1's position (position 7 gives last
 * byte 7), shown in Label37. Unchecked, nothing changes.
 */
#include "ui/Address.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

ParsedAddress ParseAddressText(const std::string&) { return {"0.0.0.", 0}; }
void IP_windowKeyPress(App&, char) {}
void UpDown_IP_Address_Lepteto(App&) {}
void Use_KT_Net_jelolo(App&) {}

void applyAddressAfterSettings(App& app) {
    Component& cb = app.model["CheckBox1"];
    if (cb.checked()) {
        app.model["Edit5"].setVisible(false);
        app.DeviceAddress = "10.123.13." + std::to_string(app.model["UpDown1"].position());
        app.model["Label37"].setText("IP Address:  " + app.DeviceAddress);
    }
}

void wireAddressHandlers(App&) {}

}  // namespace vm
