/*
 * Drives the program from text commands, one line at a time. run splits a line into a command and
 * its arguments, acts on the Qt widgets the program's view finds by name, and passes one answer
 * ("ok" or "error: ...") to the output callback before calling done. wait gives its answer later,
 * from a timer. Answers for the program's dialogs are queued beforehand with "answer" and taken in
 * order by QueuedDialogs. dump reports ComponentModel components as JSON objects.
 */
#include "gui/Driver.h"

#include "gui/history/HistoryCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include <sstream>

namespace vm::gui {
namespace {

// Splits at the first space, so "click Button9" gives "click" and "Button9"; with no space, the
// second part is empty.
std::pair<std::string, std::string> splitFirst(const std::string& s) {
    const auto sp = s.find(' ');
    if (sp == std::string::npos) return {s, ""};
    return {s.substr(0, sp), s.substr(sp + 1)};
}

// "\r" is Enter, "\t" tab, "\b" backspace, "\\" a backslash.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            // "\n" also becomes a newline, and any other escaped character stands for itself, so
            // "\x" gives "x". A lone trailing backslash is kept as it is.
            out += n == 'r' ? '\r' : n == 't' ? '\t' : n == 'b' ? '\b' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Only these kinds report a "checked" field.
bool isButtonLike(Kind k) {
    return k == Kind::CheckBox || k == Kind::RadioButton || k == Kind::SpeedButton || k == Kind::MenuItem;
}

}  // namespace

// Each queued answer is used once and in order. An empty queue answers no.
bool QueuedDialogs::askYesNo(const std::string&, int, int) {
    if (answers.empty()) return false;
    const std::string a = answers.front();
    answers.pop_front();
    return a == "yes";
}

std::optional<std::string> QueuedDialogs::nextPath() {
    if (answers.empty()) return std::nullopt;
    const std::string a = answers.front();
    answers.pop_front();
    // These words answer prompts, so a file dialog that receives one acts as cancelled.
    if (a == "cancel" || a == "no" || a == "yes") return std::nullopt;
    return a;
}

std::string componentJson(const Component& c) {
    std::ostringstream o;
    o << "{\"name\":" << jsonString(c.name()) << ",\"text\":" << jsonString(c.text())
      << ",\"colour\":" << c.colour() << ",\"visible\":" << (c.visible() ? "true" : "false")
      << ",\"enabled\":" << (c.enabled() ? "true" : "false");
    if (isButtonLike(c.kind())) o << ",\"checked\":" << (c.checked() ? "true" : "false");
    // Combo boxes add their items and selected index; gauges and up-downs add their progress.
    if (c.kind() == Kind::ComboBox) {
        o << ",\"items\":[";
        for (std::size_t i = 0; i < c.items().size(); ++i) o << (i ? "," : "") << jsonString(c.items()[i]);
        o << "],\"itemIndex\":" << c.itemIndex();
    }
    if (c.kind() == Kind::Gauge || c.kind() == Kind::UpDown) o << ",\"progress\":" << c.progress();
    o << ",\"tag\":" << c.tag() << ",\"left\":" << c.left() << ",\"top\":" << c.top() << "}";
    return o.str();
}

Driver::Driver(Program& program, QueuedDialogs& dialogs, Output out)
    : program_(program), dialogs_(dialogs), out_(std::move(out)) {}

void Driver::run(const std::string& rawLine, const std::function<void()>& done) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const auto [cmd, rest] = splitFirst(line);
    // arg2 keeps everything after arg1, so "key Edit1 12 34" types "12 34" into Edit1.
    const auto [arg1, arg2] = splitFirst(rest);
    std::string answer;
    try {
        // Blank lines and lines starting with # produce no answer, but done is still called.
        if (cmd.empty() || cmd[0] == '#') {
            done();
            return;
        } else if (cmd == "wait") {
            // A negative or non-numeric delay becomes 0. The answer and done come from the timer,
            // after run has returned.
            const int ms = std::max(0, std::atoi(arg1.c_str()));
            QTimer::singleShot(ms, this, [this, done] {
                out_("ok");
                done();
            });
            return;
        } else if (cmd == "click") answer = click(arg1);
        else if (cmd == "menu") answer = menu(arg1);
        else if (cmd == "key") answer = key(arg1, unescape(arg2));
        else if (cmd == "choose") answer = choose(arg1, arg2);
        else if (cmd == "dropdown") answer = dropdown(arg1);
        else if (cmd == "updown") answer = updown(arg1, arg2);
        else if (cmd == "dump") answer = dump(arg1);
        else if (cmd == "screenshot") answer = screenshot(rest);
        else if (cmd == "answer") {
            if (rest.empty()) answer = "error: answer needs yes, no, cancel or a path";
            else {
                dialogs_.answers.push_back(rest);
                answer = "ok";
            }
        } else if (cmd == "close") {
            // The answer goes out before the window closes. quit skips done because the event loop
            // is ending.
            out_("ok");
            program_.view().mainWindow()->close();
            done();
            return;
        } else if (cmd == "quit") {
            out_("ok");
            QApplication::exit(0);
            return;
        } else if (auto a = historyCommand(program_.history(), cmd, rest)) {
            answer = *a;
        } else {
            answer = "error: unknown command " + cmd;
        }
    } catch (const std::exception& e) {
        answer = std::string("error: ") + e.what();
    }
    out_(answer);
    done();
}

// A widget counts only if it exists, is visible and is enabled, as it would need to be for a user
// to reach it. Otherwise error is filled in and nullptr is returned.
QWidget* Driver::actionable(const std::string& name, std::string& error) {
    auto* w = qobject_cast<QWidget*>(program_.view().widget(name));
    if (!w) {
        error = "error: no widget named " + name;
        return nullptr;
    }
    if (!w->isVisible()) error = "error: " + name + " is not visible";
    else if (!w->isEnabled()) error = "error: " + name + " is disabled";
    return error.empty() ? w : nullptr;
}

std::string Driver::click(const std::string& name) {
    // A name that refers to a menu action is handled as a menu command.
    if (qobject_cast<QAction*>(program_.view().widget(name))) return menu(name);
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b) return "error: " + name + " is not a button";
    b->click();
    return "ok";
}

std::string Driver::menu(const std::string& name) {
    auto* a = qobject_cast<QAction*>(program_.view().widget(name));
    if (!a) return "error: no menu item named " + name;
    // An item is refused when it is disabled or when the whole menu bar is disabled.
    if (!a->isEnabled() || !program_.view().mainWindow()->menuBar()->isEnabled())
        return "error: " + name + " is disabled";
    a->trigger();
    return "ok";
}

std::string Driver::key(const std::string& name, const std::string& text) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    // For an editable combo box, the keys go to its line edit.
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) w = cb->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // As a user who clicks at the end of the field before typing.
        e->setFocus(Qt::MouseFocusReason);
        e->end(false);
    }
    for (char ch : text) {
        int code = 0;
        QString t(QChar::fromLatin1(ch));
        if (ch == '\r') code = Qt::Key_Return;
        else if (ch == '\t') code = Qt::Key_Tab;
        else if (ch == '\b') code = Qt::Key_Backspace;
        else code = QChar::fromLatin1(ch).toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, t);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    return "ok";
}

std::string Driver::choose(const std::string& name, const std::string& indexText) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    auto* cb = qobject_cast<QComboBox*>(w);
    if (!cb) return "error: " + name + " is not a combo box";
    const int index = std::atoi(indexText.c_str());
    if (indexText.empty() || index < 0 || index >= cb->count()) return "error: no item " + indexText + " in " + name;
    cb->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it is
    // emitted here to reach handlers bound to it.
    emit cb->activated(index);
    return "ok";
}

std::string Driver::dropdown(const std::string& name) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    auto* cb = qobject_cast<QComboBox*>(w);
    if (!cb) return "error: " + name + " is not a combo box";
    // The list is opened and closed at once, as by a user who opens it and leaves without
    // choosing.
    cb->showPopup();
    cb->hidePopup();
    return "ok";
}

std::string Driver::updown(const std::string& name, const std::string& dir) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    // Up-down controls are the program's own UpDownWidget; each step clicks its up or down button.
    auto* ud = dynamic_cast<UpDownWidget*>(w);
    if (!ud) return "error: " + name + " is not an up-down control";
    if (dir == "up") ud->up()->click();
    else if (dir == "down") ud->down()->click();
    else return "error: updown takes up or down";
    return "ok";
}

std::string Driver::dump(const std::string& name) {
    ComponentModel& m = program_.app().model;
    // "all" returns a JSON array of every component, in the order the model lists them.
    if (name == "all") {
        std::string out = "[";
        bool first = true;
        for (const Component* c : m.all()) {
            out += (first ? "" : ",") + componentJson(*c);
            first = false;
        }
        return out + "]";
    }
    const Component* c = m.find(name);
    if (!c) return "error: no component named " + name;
    return componentJson(*c);
}

std::string Driver::screenshot(const std::string& file) {
    if (file.empty()) return "error: screenshot needs a file name";
    // Pending events are processed first, so recent changes are painted before the window is
    // grabbed.
    QApplication::processEvents();
    const QPixmap shot = program_.view().mainWindow()->grab();
    if (!shot.save(QString::fromStdString(file), "PNG")) return "error: cannot write " + file;
    return "ok";
}

}  // namespace vm::gui
