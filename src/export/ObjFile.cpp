#include "export/ObjFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "readers/Errors.h"

namespace quarvel {
namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit
// ".NAME.XXXXXX.tmp" must stay within the 255 bytes a file name may have.
constexpr std::size_t kMaxTempStemBytes = 200;
constexpr int kTempNameAttempts = 100;
// write() moves at most about 2 GiB per call on Linux.
constexpr std::size_t kMaxWriteBytes = std::size_t{1} << 30;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw FileError(path, std::generic_category().message(error));
}

// The folder part of a path with its final slash, empty for a bare name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadLink(const std::string& link, const std::string& reported) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) Fail(reported, errno);
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(2 * target.size());
    }
}

// The file that writing to `path` would reach: symbolic links are followed, a dangling one to
// the path it names, so saving over a link replaces what it points to and keeps the link.
std::string FollowLinks(const std::string& path, const std::string& reported) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            Fail(reported, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        const std::string target = ReadLink(current, reported);
        current = target.starts_with('/') ? target : FolderOf(current) + target;
    }
    Fail(reported, ELOOP);
}

// 0 when every byte was written, otherwise the system's error.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), std::min(text.size(), kMaxWriteBytes));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Linux closes the descriptor even when close() reports EINTR, so only other errors count.
int CloseChecked(int fd) { return ::close(fd) != 0 && errno != EINTR ? errno : 0; }

struct TempFile {
    std::string path;
    int fd;
};

// A new file beside `target`, created with mode 0666 so that the umask applies as it would to
// any new file.
TempFile CreateTempBeside(const std::string& target, const std::string& reported) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    const std::string stem = FolderOf(target) + "." + NameOf(target).substr(0, kMaxTempStemBytes) + ".";
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string candidate = stem;
        for (int k = 0; k < 6; ++k) candidate += kLetters[letter(random)];
        candidate += ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {std::move(candidate), fd};
        if (errno != EEXIST) Fail(reported, errno);
    }
    Fail(reported, EEXIST);
}

// Writes the text to a temporary file and renames it over `target`, so that `target` is either
// the whole new text or untouched. An existing file's permissions carry over.
void ReplaceFile(const std::string& target, const std::string& reported, std::string_view text,
                 const struct stat* existing) {
    const TempFile temp = CreateTempBeside(target, reported);
    int error = 0;
    if (existing && ::fchmod(temp.fd, existing->st_mode & 0777) != 0) error = errno;
    if (error == 0) error = WriteAll(temp.fd, text);
    if (error == 0 && ::fsync(temp.fd) != 0) error = errno;
    const int closeError = CloseChecked(temp.fd);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temp.path.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.path.c_str());
        Fail(reported, error);
    }
}

// Devices and pipes cannot be replaced by a rename; they take the text as it comes.
void WriteInPlace(const std::string& target, const std::string& reported, std::string_view text) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail(reported, errno);
    int error = WriteAll(fd, text);
    const int closeError = CloseChecked(fd);
    if (error == 0) error = closeError;
    if (error != 0) Fail(reported, error);
}

}  // namespace

std::string ObjOutputPath(const std::string& path) {
    if (path.size() >= 4) {
        std::string ending = path.substr(path.size() - 4);
        for (char& c : ending) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (ending == ".obj") return path;
    }
    return path + ".obj";
}

std::optional<std::string> SaveObjFile(const std::string& path, std::string_view text) {
    if (path.empty()) return std::nullopt;
    const std::string reported = ObjOutputPath(path);
    const std::string target = FollowLinks(reported, reported);

    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) Fail(reported, errno);
        ReplaceFile(target, reported, text, nullptr);
        return reported;
    }
    if (S_ISDIR(info.st_mode)) Fail(reported, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        WriteInPlace(target, reported, text);
        return reported;
    }
    // The rename could replace a file its owner made read-only; refuse as opening it would.
    if (::access(target.c_str(), W_OK) != 0) Fail(reported, errno);
    ReplaceFile(target, reported, text, &info);
    return reported;
}

}  // namespace quarvel
