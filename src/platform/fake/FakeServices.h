// Deterministic stand-ins for the locale, the shell and the dialogs.
#pragma once

#include "platform/Dialogs.h"
#include "platform/LocaleFormats.h"
#include "platform/Shell.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class FixedLocale : public Locale {
public:
    explicit FixedLocale(LocaleFormats f = {}) : formats_(std::move(f)) {}
    LocaleFormats formats() const override { return formats_; }
    void set(LocaleFormats f) { formats_ = std::move(f); }

private:
    LocaleFormats formats_;
};

class RecordingShell : public Shell {
public:
    struct Call {
        std::string operation, target, parameters, workingFolder;
        ShowMode mode;
    };
    std::vector<Call> calls;
    std::map<std::string, int> results;  // by target; missing targets give failureResult
    int failureResult = 2;

    int open(const std::string& operation, const std::string& target, const std::string& parameters,
             const std::string& workingFolder, ShowMode mode) override {
        calls.push_back({operation, target, parameters, workingFolder, mode});
        auto it = results.find(target);
        return it == results.end() ? failureResult : it->second;
    }
};

// Answers dialogs from queues a test fills; an empty queue cancels (files) or answers No.
class ScriptedDialogs : public Dialogs {
public:
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<bool> yesNoAnswers;

    struct Asked {
        std::string kind;  // "open", "save", "yesno"
        FileDialogRequest request;
        std::string text;
        int x = 0, y = 0;
    };
    std::vector<Asked> asked;
    std::vector<std::string> errors;
    std::vector<std::string> unanswered;  // questions asked with no answer queued

    std::optional<std::string> openFile(const FileDialogRequest& r) override { return nextFile("open", r); }
    std::optional<std::string> saveFile(const FileDialogRequest& r) override { return nextFile("save", r); }
    bool askYesNo(const std::string& text, int x, int y) override {
        asked.push_back({"yesno", {}, text, x, y});
        if (yesNoAnswers.empty()) {
            unanswered.push_back(text);  // a question the test did not expect; it gets No
            return false;
        }
        bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    void showError(const std::string& text) override { errors.push_back(text); }

private:
    std::optional<std::string> nextFile(const char* kind, const FileDialogRequest& r) {
        asked.push_back({kind, r, {}, 0, 0});
        if (fileAnswers.empty()) return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
};

}  // namespace vm
