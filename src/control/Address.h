// Device address selection: KT-Net mode by the last byte, or any typed address.
#pragma once

#include "link/DeviceLink.h"
#include "window/MainWindow.h"

#include <string>

namespace vm {

struct ParsedAddress {
    std::string prefix;  // first three bytes, each followed by a dot
    int lastByte = 0;
};

// Never fails: every text becomes a dotted address ("a1b2.c3" gives 12.3.0. and 0).
ParsedAddress parseAddressText(const std::string& text);

class AddressSelector {
public:
    AddressSelector(AddressControls& parts, DeviceLink& link) : parts_(parts), link_(link) {}

    void addressKeyPressed(char key);
    void lastByteStepped();
    void useKtNetToggled();
    // The address step that ends reading the settings.
    void applyAfterSettings();

    void wire(ComponentModel& model);

private:
    void useAddress(const std::string& address);
    void useKtNetAddress();
    void useTypedPrefix();
    void useTypedAddress();
    AddressControls& parts_;
    DeviceLink& link_;
};

}  // namespace vm
