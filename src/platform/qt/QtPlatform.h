// The platform on Qt: QTimer, QUdpSocket, the system clock and locale, the desktop shell, Qt dialogs.
#pragma once

#include "platform/Platform.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vm {

class QtTimerFactory : public TimerFactory {
public:
    std::unique_ptr<Timer> createTimer() override;
};

// UDP sockets bound with address sharing. Sends to addresses that `allowSend` refuses fail as a
// send error; test tools use it to keep every datagram inside the loopback range.
class QtNetwork : public Network {
public:
    std::unique_ptr<DatagramSocket> createSocket() override;
    std::function<bool(const std::string& address)> allowSend;
};

class QtClock : public Clock {
public:
    LocalDateTime now() const override;
};

class QtLocale : public Locale {
public:
    LocaleFormats formats() const override;
};

class QtShell : public Shell {
public:
    int open(const std::string& operation, const std::string& target, const std::string& parameters,
             const std::string& workingFolder, ShowMode mode) override;
};

class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    bool askYesNo(const std::string& text, int x, int y) override;
    void showError(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

// True for dotted IPv4 texts inside 127.0.0.0/8.
bool isLoopbackAddress(const std::string& address);

}  // namespace vm
