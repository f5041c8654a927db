// The dialogs of velmaren-drive: answered from the `answer` queue, and remembered for `dump dialogs`.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace vm::widgets {

class QueuedDialogs : public Dialogs {
public:
    struct Shown {
        std::string kind;  // "question", "error", "open", "save"
        std::string text;  // the message, or the file dialog's title
        std::vector<std::string> buttons;
        std::string answer;  // "yes", "no", "ok", "cancel" or the path given
    };

    std::deque<std::string> answers;
    std::vector<Shown> shown;
    // Questions nobody queued an answer for since the last look; each got No.
    std::vector<std::string> unanswered;

    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    bool askYesNo(const std::string& text, int x, int y) override;
    void showError(const std::string& text) override;

private:
    std::optional<std::string> nextPath(const std::string& kind, const FileDialogRequest& request);
};

}  // namespace vm::widgets
