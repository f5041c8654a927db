/*
 * Joins a folder and a name with the platform separator; an empty folder or trailing separator
 * adds none.
 */
#include "platform/Platform.h"

namespace vm {

std::string joinPath(const std::string& folder, const std::string& part) {
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    if (folder.empty()) return part;
    if (folder.back() == sep) return folder + part;
    return folder + sep + part;
}

}  // namespace vm
