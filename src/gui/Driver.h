// The scripted driver of the real window: one command a line in, exactly one answer a line out.
#pragma once

#include "gui/Program.h"
#include "platform/Dialogs.h"

#include <QObject>

#include <deque>
#include <functional>
#include <string>

namespace vm::gui {

// Dialogs answered from the driver's `answer` queue; with nothing queued a dialog is cancelled (No).
class QueuedDialogs : public Dialogs {
public:
    std::deque<std::string> answers;
    std::optional<std::string> openFile(const FileDialogRequest&) override { return nextPath(); }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return nextPath(); }
    bool askYesNo(const std::string&, int, int) override;
    void showError(const std::string& text) override { errors.push_back(text); }
    std::deque<std::string> errors;

private:
    std::optional<std::string> nextPath();
};

class Driver : public QObject {
public:
    using Output = std::function<void(const std::string& line)>;
    Driver(Program& program, QueuedDialogs& dialogs, Output out);

    // Runs one command line; `done` is called after its answer has been written (later for `wait`).
    void run(const std::string& line, const std::function<void()>& done);

private:
    std::string click(const std::string& name);
    std::string menu(const std::string& name);
    std::string key(const std::string& name, const std::string& text);
    std::string choose(const std::string& name, const std::string& index);
    std::string dropdown(const std::string& name);
    std::string updown(const std::string& name, const std::string& dir);
    std::string dump(const std::string& name);
    std::string screenshot(const std::string& file);
    QWidget* actionable(const std::string& name, std::string& error);

    Program& program_;
    QueuedDialogs& dialogs_;
    Output out_;
};

// One component as a JSON object with the keys that apply to its kind.
std::string componentJson(const Component& c);

}  // namespace vm::gui
