// Modal dialogs the logic asks for: file open/save, a Yes/No box at a position, an error box.
#pragma once

#include <optional>
#include <string>

namespace vm {

struct FileDialogRequest {
    std::string defaultExtension;
    std::string filter;  // "Text (*.a)|*.a|All files (*.*)|*.*"
    std::string title;
    std::string initialFolder;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    // x, y: screen position of the box's top-left corner. True for Yes.
    virtual bool askYesNo(const std::string& text, int x, int y) = 0;
    virtual void showError(const std::string& text) = 0;
};

}  // namespace vm
