#include "link/SocketModule.h"

#include "ui/App.h"

namespace vm {

void SocketModule::Form_Oncreate() {
    app_.model["FormR"].setVisible(false);
    RxBuffer.assign(kRxBufferSize, 0);
    RxLength = 0;
    streamLocalPort = app_.StreamPort;
    commandLocalPort = app_.CommandPort;
    IdUDPServer1 = app_.platform.network.createSocket();
    IdUDPServer2 = app_.platform.network.createSocket();
    IdUDPServer2->onDatagram = [this](const Datagram& d) { Vezerlo_Socket_Onread(d); };
}

void SocketModule::FormR3_OnClose() {
    RxBuffer.clear();
    RxBuffer.shrink_to_fit();
}

bool SocketModule::activate(std::string* error) {
    if (!IdUDPServer2) return false;
    return IdUDPServer2->bind("", commandLocalPort, error);
}

void SocketModule::deactivate() {
    if (IdUDPServer2) IdUDPServer2->close();
}

bool SocketModule::active() const { return IdUDPServer2 && IdUDPServer2->isBound(); }

bool SocketModule::send(const Bytes& datagram) {
    std::string error;
    if (!activate(&error) || !IdUDPServer2->sendTo(datagram, app_.DeviceAddress, app_.CommandPort, &error)) {
        app_.setComment(texts::kCommError);
        return false;
    }
    return true;
}

void SocketModule::Vezerlo_Socket_Onread(const Datagram&) {}

}  // namespace vm
