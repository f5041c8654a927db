// Device address selection: KT-Net mode by the last byte, or any typed address.
#pragma once

#include <string>

namespace vm {

struct App;

struct ParsedAddress {
    std::string prefix;  // first three bytes, each followed by a dot
    int lastByte = 0;
};

// Never fails: every text becomes a dotted address ("a1b2.c3" gives 12.3.0. and 0).
ParsedAddress ParseAddressText(const std::string& text);
void IP_windowKeyPress(App& app, char key);
void UpDown_IP_Address_Lepteto(App& app);
void Use_KT_Net_jelolo(App& app);
// The address step that ends reading the settings.
void applyAddressAfterSettings(App& app);

}  // namespace vm
