// The socket window: the command and stream endpoints, the receive buffer and the request being sent.
#pragma once

#include "platform/Bytes.h"
#include "platform/DatagramSocket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vm {

struct App;

class SocketModule {
public:
    static constexpr std::size_t kRxBufferSize = 6400;

    explicit SocketModule(App& app) : app_(app) {}

    // Creation handler: creates RxBuffer and gives the two endpoints their ports.
    void Form_Oncreate();
    // Closing handler: releases RxBuffer.
    void FormR3_OnClose();

    // Binds the command socket on all addresses (address sharing); an active socket stays as it is.
    bool activate(std::string* error);
    // Stops receiving and closes the command socket.
    void deactivate();
    bool active() const;

    // Makes the command socket active and sends `datagram` to DeviceAddress on CommandPort.
    // A failure writes the communication error into the comment line and returns false.
    bool send(const Bytes& datagram);

    // Receive handler of the command socket.
    void Vezerlo_Socket_Onread(const Datagram& d);

    // Zeroes the first `count` bytes of RxBuffer, growing it first if it is shorter.
    void zeroRxBuffer(std::size_t count);

    // True in the states whose request expects a reply (the receive path copies it).
    static bool expectsReply(int commState);

    Bytes RxBuffer;          // never shrunk
    std::size_t RxLength = 0;
    Bytes TxMessage;
    // Where the last request went: only a datagram from this address can be its reply.
    std::string pendingAddress;
    std::uint16_t commandLocalPort = 0;  // IdUDPServer2's port, fixed at creation
    std::uint16_t streamLocalPort = 0;   // IdUDPServer1's port, never bound
    std::unique_ptr<DatagramSocket> IdUDPServer1;
    std::unique_ptr<DatagramSocket> IdUDPServer2;

private:
    App& app_;
};

}  // namespace vm
