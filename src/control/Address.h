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
ParsedAddress parseAddressText(const std::string& text);
void addressKeyPressed(App& app, char key);
void lastByteStepped(App& app);
void useKtNetToggled(App& app);
// The address step that ends reading the settings.
void applyAddressAfterSettings(App& app);

}  // namespace vm
