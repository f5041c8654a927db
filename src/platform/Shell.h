// The desktop shell's "open" operation for documents, programs and web pages.
#pragma once

#include <string>

namespace vm {

enum class ShowMode { Normal, Maximised };

class Shell {
public:
    virtual ~Shell() = default;
    // Returns a value above 32 on success, like the platform call it stands for.
    virtual int open(const std::string& operation, const std::string& target, const std::string& parameters,
                     const std::string& workingFolder, ShowMode mode) = 0;
};

}  // namespace vm
