/*
 * Owns the two UDP endpoints and the receive buffer that the transaction timers read. send records
 * the target address, binds the command socket and transmits. Vezerlo_Socket_Onread accepts a
 * datagram only if it carries the KT-Net magic, comes from that address and arrives in a state
 * that awaits a reply. It then copies the datagram into RxBuffer, sets RxLength and may shorten
 * the running timer so its handler runs soon. Form_Oncreate must run before activate or send,
 * which otherwise fail.
 */
#include "link/SocketModule.h"

#include "link/Frames.h"
#include "ui/App.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace vm {
namespace {

using frames::kMagic;

// Dotted IPv4 text to its 32-bit value, so that "127.0.0.2" and "127.000.000.002" compare equal.
std::optional<std::uint32_t> ipv4Value(const std::string& text) {
    std::uint32_t value = 0;
    int parts = 0, digits = 0, part = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
            if (++digits > 3 || part > 255) return std::nullopt;
        } else if (c == '.' && digits > 0 && parts < 3) {
            value = (value << 8) | static_cast<std::uint32_t>(part);
            ++parts;
            digits = part = 0;
        } else {
            return std::nullopt;
        }
    }
    // Exactly three dots and a non-empty last part are required, so "1.2.3" and "1.2.3.4." are
    // both rejected.
    if (parts != 3 || digits == 0) return std::nullopt;
    return (value << 8) | static_cast<std::uint32_t>(part);
}

bool sameAddress(const std::string& a, const std::string& b) {
    const auto va = ipv4Value(a), vb = ipv4Value(b);
    // When either side is not dotted IPv4 text, such as a host name, only an exact string match
    // counts.
    if (va && vb) return *va == *vb;
    return a == b;
}

bool hasMagic(const Bytes& data) {
    return data.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), data.begin());
}

}  // namespace

void SocketModule::Form_Oncreate() {
    app_.model["FormR"].setVisible(false);
    RxBuffer.assign(kRxBufferSize, 0);
    RxLength = 0;
    streamLocalPort = app_.StreamPort;
    commandLocalPort = app_.CommandPort;
    IdUDPServer1 = app_.platform.network.createSocket();
    IdUDPServer2 = app_.platform.network.createSocket();
    // Only the command socket gets a receive handler; IdUDPServer1 is created but given none.
    IdUDPServer2->onDatagram = [this](const Datagram& d) { Vezerlo_Socket_Onread(d); };
}

void SocketModule::FormR3_OnClose() {
    RxBuffer.clear();
    RxBuffer.shrink_to_fit();
}

bool SocketModule::activate(std::string* error) {
    if (!IdUDPServer2) {
        if (error) *error = "socket module not created";
        return false;
    }
    // Called on every send because the timer handlers deactivate the socket once a reply window
    // ends.
    return IdUDPServer2->bind("", commandLocalPort, error);
}

void SocketModule::deactivate() {
    if (IdUDPServer2) IdUDPServer2->close();
}

bool SocketModule::active() const { return IdUDPServer2 && IdUDPServer2->isBound(); }

bool SocketModule::send(const Bytes& datagram) {
    std::string error;
    // Recorded before activation and sending, even when they fail, so the receive filter always
    // refers to the latest request's target.
    pendingAddress = app_.DeviceAddress;
    if (!activate(&error) || !IdUDPServer2->sendTo(datagram, app_.DeviceAddress, app_.CommandPort, &error)) {
        app_.setComment(texts::kCommError);
        return false;
    }
    return true;
}

bool SocketModule::expectsReply(int commState) {
    static constexpr std::array kStates{10, 20, 21, 30, 40, 100, 200, 210, 220};
    return std::find(kStates.begin(), kStates.end(), commState) != kStates.end();
}

void SocketModule::Vezerlo_Socket_Onread(const Datagram& d) {
    if (!hasMagic(d.data)) return;
    // Anything else on the network that speaks KT-Net (or our own request looped back to us)
    // must not pass for the device's reply.
    if (!sameAddress(d.sourceAddress, pendingAddress)) return;
    const int state = app_.CommState;
    // State 101 is not in the list. Once the first status reply moves 100 to 101, any further
    // datagram is ignored until a new request.
    if (!expectsReply(state)) return;

    // The buffer only grows, so bytes past RxLength keep whatever an earlier, longer reply left
    // there.
    if (RxBuffer.size() < d.data.size()) RxBuffer.resize(d.data.size(), 0);
    std::copy(d.data.begin(), d.data.end(), RxBuffer.begin());
    RxLength = d.data.size();

    switch (state) {
    case 20:
        // Cutting the interval to 20 ms makes the response timer fire almost at once instead of
        // running its full interval.
        app_.Timer1->setInterval(20);
        break;
    case 100:
        // Moving to 101 marks that a status reply is in RxBuffer; T4_olvasasiCiklus_kezelo
        // dispatches status only in 101.
        app_.CommState = 101;
        app_.Timer4->setInterval(20);
        break;
    case 200:
    case 210:
    case 220:
        app_.Timer4->setInterval(20);
        break;
    default:
        break;  // 10, 21, 30, 40: the timer runs its full interval
    }
}

void SocketModule::zeroRxBuffer(std::size_t count) {
    if (RxBuffer.size() < count) RxBuffer.resize(count, 0);
    std::fill(RxBuffer.begin(), RxBuffer.begin() + static_cast<std::ptrdiff_t>(count), 0);
}

}  // namespace vm
