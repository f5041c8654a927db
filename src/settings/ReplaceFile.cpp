/*
 * Replaces a file's content by writing the bytes to a temporary file beside it and renaming that
 * over the target, so the target ends up with either the old bytes or the new ones. replaceFile
 * first resolves a symbolic link through target. On POSIX it then checks the existing file,
 * removes temporaries left by dead processes, creates a uniquely named temporary with O_EXCL,
 * writes and fsyncs it, renames it, and fsyncs the folder. On Windows a fixed ".new" name is
 * written with an ofstream and renamed with std::filesystem. Each failure path that has created a
 * temporary removes it and reports through fail.
 */
#include "settings/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vm {
namespace fs = std::filesystem;

namespace {

// Stores the message only when the caller asked for one and returns false, so each failure path
// ends in a single return statement.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// A link is resolved so that the rename replaces the file it points to, not the link itself; a
// path that is not a link, or one that fails to resolve, is used as given.
std::string target(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return path;
}

#ifndef _WIN32

// write may store fewer bytes than asked, so the loop drops what was written and goes on; EINTR
// retries, and any other error returns false with errno still set for the caller.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Flushing the folder makes the renamed entry itself durable. A folder that cannot be opened is
// skipped without an error.
void syncFolder(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "<file>.new<pid>-<n>" files that a save interrupted by a crash left behind: their process is gone
// (or is this one, which has no save under way). Files of a running process are left alone.
void removeStaleTemporaries(const std::string& file) {
    const fs::path path(file);
    const std::string prefix = path.filename().string() + ".new";
    std::error_code ec;
    fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        // The rest must be "<digits>-<digits>", with the dash neither first nor last and at most
        // ten characters before it. For example "a.ini.new4321-0" gives pid 4321. A second dash or
        // any other character rejects the name.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 10) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
            continue;
        // stoll cannot throw here: the part before the dash is one to ten digits, which fits a
        // long long. Values outside 1..2147483647 become 0, and 0 never counts as gone.
        const long long number = std::stoll(rest.substr(0, dash));
        const pid_t pid = number > 0 && number <= 2147483647 ? static_cast<pid_t>(number) : 0;
        // Signal 0 only probes. ESRCH means no such process; any other failure, such as EPERM,
        // means the process exists, so its file is kept.
        const bool gone = pid == ::getpid() || (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH);
        std::error_code typeError;
        // A folder whose name matches the pattern is not unlinked.
        if (gone && it->is_regular_file(typeError)) ::unlink(it->path().c_str());
    }
}

#endif

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string file = target(path);
#ifndef _WIN32
    mode_t mode = 0666;  // narrowed by the umask, as for any new file
    struct stat old {};
    // An existing target must be a regular file this process may write, and its permission bits
    // become the new file's mode. A missing target is not an error: it is created.
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return fail(error, file + " is not a regular file");
        if (::access(file.c_str(), W_OK) != 0) return fail(error, file + ": " + std::strerror(errno));
        mode = old.st_mode & 07777;
    }
    removeStaleTemporaries(file);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = file + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    // Reached both after 100 EEXIST failures and after any other open error; the errno of the last
    // open is reported.
    if (fd < 0) return fail(error, file + ": " + std::strerror(errno));
    if (exists) ::fchmod(fd, mode);  // keep the old file's permissions, whatever the umask
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it. A failed write or fsync reports its own cause;
    // when only close fails, close's errno is reported.
    const int writeErrno = errno;
    // The descriptor is closed before the temporary is unlinked, whether or not the write
    // succeeded.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return fail(error, file + ": " + std::strerror(written ? errno : writeErrno));
    }
    // On failure the target is left as it was, and errno is saved before unlink can change it.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.c_str());
        return fail(error, file + ": " + std::strerror(renameErrno));
    }
    syncFolder(file);
    return true;
#else
    // The stream is closed at the end of this block, before the rename.
    const std::string temp = file + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // The stream state after flush reflects a failure of either the write or the flush.
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return fail(error, "cannot write " + temp);
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail(error, file + ": " + ec.message());
    }
    return true;
#endif
}

}  // namespace vm
