// The scripted driver of the real window: one command a line in, exactly one answer a line out.
#pragma once

#include "widgets/Program.h"
#include "widgets/QueuedDialogs.h"

#include <QObject>

#include <functional>
#include <string>

namespace vm::widgets {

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
    std::string dumpDialogs() const;
    // The command's answer, unless it asked a question nobody queued an answer for.
    std::string checked(const std::string& answer);
    std::string screenshot(const std::string& file);
    QWidget* actionable(const std::string& name, std::string& error);

    Program& program_;
    QueuedDialogs& dialogs_;
    Output out_;
};

// One component as a JSON object with the keys that apply to its kind (the model's values).
std::string componentJson(const Component& c);

}  // namespace vm::widgets
