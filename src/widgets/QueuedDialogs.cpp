/*
 * Stands in for the real dialogs: nothing is shown, and each question or file dialog takes at most
 * one answer from the front of `answers`. Errors take none. Every dialog is appended to `shown`
 * with the answer it got.
 */
#include "widgets/QueuedDialogs.h"

namespace vm::widgets {

// Only a front answer of exactly "yes" gives Yes. Any other answer is used up and gives No. An
// empty queue gives No and records the text in `unanswered`.
bool QueuedDialogs::askYesNo(const std::string& text, int, int) {
    Shown s{"question", text, {"Yes", "No"}, "no"};
    if (answers.empty()) {
        unanswered.push_back(text);
    } else {
        if (answers.front() == "yes") s.answer = "yes";
        answers.pop_front();
    }
    shown.push_back(s);
    return s.answer == "yes";
}

void QueuedDialogs::showError(const std::string& text) { shown.push_back({"error", text, {"OK"}, "ok"}); }

std::optional<std::string> QueuedDialogs::openFile(const FileDialogRequest& request) {
    return nextPath("open", request);
}

std::optional<std::string> QueuedDialogs::saveFile(const FileDialogRequest& request) {
    return nextPath("save", request);
}

// A front answer of "cancel", "no" or "yes" cancels the dialog. Any other string is the chosen
// path: a queued "out.csv" returns it and records it as the answer. An empty queue cancels without
// noting anything as unanswered.
std::optional<std::string> QueuedDialogs::nextPath(const std::string& kind, const FileDialogRequest& request) {
    Shown s{kind, request.title, {kind == "open" ? "Open" : "Save", "Cancel"}, "cancel"};
    std::optional<std::string> path;
    if (!answers.empty()) {
        const std::string a = answers.front();
        answers.pop_front();
        if (a != "cancel" && a != "no" && a != "yes") path = a;
    }
    if (path) s.answer = *path;
    shown.push_back(s);
    return path;
}

}  // namespace vm::widgets
