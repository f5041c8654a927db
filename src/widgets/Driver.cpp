/*
 * Reads one scripted command per line, acts on the real Qt window as a user would, and writes one
 * answer line through the output callback. run splits the line into a command and up to two
 * arguments, flushes held memos so the widgets match the model, and dispatches to a private
 * handler that returns "ok" or an "error: ..." text. Most answers pass through checked, which
 * replaces them with an error when a dialog asked a question nobody queued an answer for. Clicks
 * and keys are synthesized events sent through QApplication, so the widgets' own handlers run.
 * dump reports the model's values as JSON and fails when a built widget disagrees with its
 * component.
 */
#include "widgets/Driver.h"

#include "widgets/WidgetCheck.h"
#include "widgets/history/HistoryCommands.h"
#include "platform/Json.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include <sstream>

namespace vm::widgets {
namespace {

// Splits at the first space only: "Edit1 a b" gives "Edit1" and "a b", so a last argument keeps
// its inner spaces; with no space the rest is empty.
std::pair<std::string, std::string> splitFirst(const std::string& s) {
    const auto sp = s.find(' ');
    if (sp == std::string::npos) return {s, ""};
    return {s.substr(0, sp), s.substr(sp + 1)};
}

// "\r" is Enter, "\t" tab, "\b" backspace, "\\" a backslash.
std::string unescape(const std::string& s) {
    // Also turns "\n" into a line feed; any other escaped character stands for itself ("\x" gives
    // "x"), and a backslash at the very end is kept as it is.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'r' ? '\r' : n == 't' ? '\t' : n == 'b' ? '\b' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One key pressed and released, delivered through the application to the widget with the focus.
void sendKey(int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    // The press may move or remove the focus (Enter closing a dialog), so the release goes to
    // whatever holds the focus afterwards and is skipped when nothing does.
    if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &release);
    }
}

bool isButtonLike(Kind k) {
    return k == Kind::CheckBox || k == Kind::RadioButton || k == Kind::SpeedButton || k == Kind::MenuItem;
}

}  // namespace

std::string componentJson(const Component& c) {
    std::ostringstream o;
    o << "{\"name\":" << jsonString(c.name()) << ",\"text\":" << jsonString(c.text())
      << ",\"colour\":" << c.colour() << ",\"visible\":" << (c.visible() ? "true" : "false")
      << ",\"enabled\":" << (c.enabled() ? "true" : "false");
    // Kind-specific keys appear only for their kinds: checked for button-like ones, items and
    // itemIndex for combo boxes, progress for gauges and up-downs.
    if (isButtonLike(c.kind())) o << ",\"checked\":" << (c.checked() ? "true" : "false");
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
    const auto [arg1, arg2] = splitFirst(rest);
    std::string answer;
    // What the window shows, as the next paint will show it.
    program_.binder().flush();
    try {
        // Blank lines and lines starting with # write no answer at all; only done is called.
        if (cmd.empty() || cmd[0] == '#') {
            done();
            return;
        } else if (cmd == "wait") {
            // A negative or non-numeric delay becomes 0. The answer and done come from the timer,
            // so the event loop keeps running meanwhile and the caller waits for done before the
            // next line.
            const int ms = std::max(0, std::atoi(arg1.c_str()));
            QTimer::singleShot(ms, this, [this, done] {
                out_(checked("ok"));
                done();
            });
            return;
        } else if (cmd == "click") answer = click(arg1);
        else if (cmd == "menu") answer = menu(arg1);
        else if (cmd == "key") answer = key(arg1, unescape(arg2));
        else if (cmd == "choose") answer = choose(arg1, arg2);
        else if (cmd == "dropdown") answer = dropdown(arg1);
        else if (cmd == "updown") answer = updown(arg1, arg2);
        else if (cmd == "dump") answer = arg1 == "dialogs" ? dumpDialogs() : dump(arg1);
        else if (cmd == "screenshot") answer = screenshot(rest);
        else if (cmd == "answer") {
            if (rest.empty()) answer = "error: answer needs yes, no, cancel or a path";
            else {
                // Queued answers are consumed by the dialogs later, in order.
                dialogs_.answers.push_back(rest);
                answer = "ok";
            }
        } else if (cmd == "close") {
            program_.view().mainWindow()->close();  // as the title bar's close button
            answer = "ok";
        } else if (cmd == "quit") {
            // The ok is written unchecked and done is never called: the event loop ends instead.
            out_("ok");
            QApplication::exit(0);
            return;
        } else if (auto a = historyCommand(program_.history(), cmd, rest)) {
            answer = *a;
        } else {
            answer = "error: unknown command " + cmd;
        }
    } catch (const std::exception& e) {
        // Any handler's exception becomes an error answer, so the line still gets exactly one
        // answer and done still runs.
        answer = std::string("error: ") + e.what();
    }
    out_(checked(answer));
    done();
}

std::string Driver::checked(const std::string& answer) {
    // All unanswered questions are joined with "; " and then cleared, so each is reported once,
    // with the command that raised it.
    if (dialogs_.unanswered.empty()) return answer;
    std::string questions;
    for (const std::string& q : dialogs_.unanswered) questions += (questions.empty() ? "" : "; ") + q;
    dialogs_.unanswered.clear();
    return "error: unanswered question: " + questions;
}

QWidget* Driver::actionable(const std::string& name, std::string& error) {
    auto* w = qobject_cast<QWidget*>(program_.view().widget(name));
    if (!w) {
        error = "error: no widget named " + name;
        return nullptr;
    }
    // Visibility is checked before enabled state, so a hidden disabled widget reports "not
    // visible".
    if (!w->isVisible()) error = "error: " + name + " is not visible";
    else if (!w->isEnabled()) error = "error: " + name + " is disabled";
    return error.empty() ? w : nullptr;
}

std::string Driver::click(const std::string& name) {
    // Menu items are actions, not widgets, so clicking one is the same as the menu command.
    if (qobject_cast<QAction*>(program_.view().widget(name))) return menu(name);
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    // A press and a release of the left button at the widget's centre, delivered to whatever
    // widget lies there, as the windowing system would.
    const QPoint centre = w->rect().center();
    // childAt gives the deepest child at that point, such as a button inside a panel; the event
    // coordinates are mapped into it.
    QWidget* target = w->childAt(centre);
    if (!target) target = w;
    const QPointF local = target->mapFrom(w, centre);
    const QPointF global = w->mapToGlobal(centre);
    // Focus moves before the press, as with a real mouse click.
    if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // In the release, no button is held any more, hence NoButton for the held buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return "ok";
}

std::string Driver::menu(const std::string& name) {
    auto* a = qobject_cast<QAction*>(program_.view().widget(name));
    if (!a) return "error: no menu item named " + name;
    // A disabled menu bar blocks all its items even when the action itself is enabled.
    if (!a->isEnabled() || !program_.view().mainWindow()->menuBar()->isEnabled())
        return "error: " + name + " is disabled";
    a->trigger();
    return "ok";
}

std::string Driver::key(const std::string& name, const std::string& text) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    w->window()->activateWindow();
    w->setFocus(Qt::MouseFocusReason);
    // Activation and focus change take effect through queued events, so they are processed before
    // the focus is checked.
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // The focus must land on the widget, on a child of it, or on a widget whose focus proxy it is.
    if (!focus || (focus != w && !w->isAncestorOf(focus) && focus->focusProxy() != w))
        return "error: " + name + " does not take the keyboard focus";
    // As a user who clicks at the end of a text field before typing.
    auto* cb = qobject_cast<QComboBox*>(focus);
    if (qobject_cast<QLineEdit*>(focus) || (cb && cb->isEditable())) sendKey(Qt::Key_End, QString());
    for (char ch : text) {
        if (!QApplication::focusWidget()) return "error: no widget has the keyboard focus";
        const QString t(QChar::fromLatin1(ch));
        if (ch == '\r') sendKey(Qt::Key_Return, t);
        else if (ch == '\t') sendKey(Qt::Key_Tab, t);
        else if (ch == '\b') sendKey(Qt::Key_Backspace, t);
        else sendKey(QChar::fromLatin1(ch).toUpper().unicode(), t);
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
    // atoi gives 0 for empty text, so empty text is rejected separately rather than choosing item
    // 0.
    if (indexText.empty() || index < 0 || index >= cb->count()) return "error: no item " + indexText + " in " + name;
    cb->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for the user's choices;
    // emitting it makes this choice count as the user's.
    emit cb->activated(index);
    return "ok";
}

std::string Driver::dropdown(const std::string& name) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    auto* cb = qobject_cast<QComboBox*>(w);
    if (!cb) return "error: " + name + " is not a combo box";
    // Opening and at once closing the list runs whatever the box does on drop-down (a
    // ModelComboBox's beforePopup) without leaving the list open.
    cb->showPopup();
    cb->hidePopup();
    return "ok";
}

std::string Driver::updown(const std::string& name, const std::string& dir) {
    std::string error;
    QWidget* w = actionable(name, error);
    if (!w) return error;
    auto* ud = dynamic_cast<UpDownWidget*>(w);
    if (!ud) return "error: " + name + " is not an up-down control";
    // Clicking the tool button runs its clicked handlers as a real click would.
    if (dir == "up") ud->up()->click();
    else if (dir == "down") ud->down()->click();
    else return "error: updown takes up or down";
    return "ok";
}

std::string Driver::dump(const std::string& name) {
    ComponentModel& m = program_.app().model;
    std::vector<const Component*> components;
    if (name == "all") components.assign(m.all().begin(), m.all().end());
    else if (const Component* c = m.find(name)) components.push_back(c);
    else return "error: no component named " + name;
    std::string out, differ;
    for (const Component* c : components) {
        out += (out.empty() ? "" : ",") + componentJson(*c);
        // A part not built yet has never been shown: nothing on screen to compare.
        if (QObject* w = program_.view().builtWidget(c->name()))
            for (const std::string& d : disagreements(*c, w)) differ += (differ.empty() ? "" : "; ") + d;
    }
    if (!differ.empty()) return "error: widget and model disagree: " + differ;
    if (name == "all") return "[" + out + "]";
    // Where a visible widget lies on the screen, for tools that click there.
    if (auto* w = qobject_cast<QWidget*>(program_.view().builtWidget(name)); w && w->isVisible()) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        // The closing brace is removed so the screen key can be appended inside the same object.
        out.pop_back();
        out += ",\"screen\":[" + std::to_string(at.x()) + "," + std::to_string(at.y()) + "," +
               std::to_string(w->width()) + "," + std::to_string(w->height()) + "]}";
    }
    return out;
}

std::string Driver::dumpDialogs() const {
    std::ostringstream o;
    o << "{\"count\":" << dialogs_.shown.size();
    if (!dialogs_.shown.empty()) {
        const QueuedDialogs::Shown& s = dialogs_.shown.back();
        o << ",\"kind\":" << jsonString(s.kind) << ",\"text\":" << jsonString(s.text) << ",\"buttons\":[";
        for (std::size_t i = 0; i < s.buttons.size(); ++i) o << (i ? "," : "") << jsonString(s.buttons[i]);
        o << "],\"answer\":" << jsonString(s.answer);
    }
    o << "}";
    return o.str();
}

// "FILE.png" grabs the main window; "FILE.png NAME" the named window or widget.
std::string Driver::screenshot(const std::string& args) {
    std::string file = args;
    QWidget* w = program_.view().mainWindow();
    // Only when the last word names a widget is it split off; otherwise the whole text, spaces
    // included, is the file name.
    if (const auto sp = args.rfind(' '); sp != std::string::npos) {
        if (auto* named = qobject_cast<QWidget*>(program_.view().widget(args.substr(sp + 1)))) {
            file = args.substr(0, sp);
            w = named;
        }
    }
    if (file.empty()) return "error: screenshot needs a file name";
    // Pending paints and layouts run first, so the grab shows what the screen would.
    QApplication::processEvents();
    const QPixmap shot = w->grab();
    if (!shot.save(QString::fromStdString(file), "PNG")) return "error: cannot write " + file;
    return "ok";
}

}  // namespace vm::widgets
