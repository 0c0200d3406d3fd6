#include "platform/PathWalkPosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string_view>

#include "errors/Errors.h"

namespace quarvel::platform {
namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit
#ifdef O_PATH
// A folder is only looked into: no read permission needed, as for the kernel's own walk.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

[[noreturn]] void Fail(const std::string& path, int error) {
    throw FileError(path, std::strerror(error));
}

// The names of a path, without the empty ones and ".", in order.
std::deque<std::string> Names(std::string_view path) {
    std::deque<std::string> names;
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        if (!name.empty() && name != ".") names.emplace_back(name);
        path.remove_prefix(std::min(path.size(), name.size() + 1));
    }
    return names;
}

Descriptor OpenStart(const std::string& path, const std::string& reported) {
    Descriptor start(::open(path.starts_with('/') ? "/" : ".", kFolderFlags));
    if (start.get() < 0) Fail(reported, errno);
    return start;
}

// Refuses the link `shown` (described by `link`) in `folder` unless the kernel's rule would
// follow it. The walk follows links itself, so the kernel's own guard never sees them; without
// this, another user could plant a link in /tmp that makes a save replace a file of their
// choosing.
void RefuseLinkThatTheKernelWouldNotFollow(int folder, const struct stat& link,
                                           const std::string& shown, const std::string& reported) {
    struct stat folderInfo {};
    if (::fstat(folder, &folderInfo) != 0) Fail(reported, errno);
    const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == folderInfo.st_uid) return;
    throw FileError(reported, "the symbolic link " + shown +
                                  " is not followed: it lies in a folder that every user may "
                                  "write to and belongs neither to you nor to the folder's owner");
}

std::string ReadLinkAt(int folder, const std::string& name, const struct stat& link,
                       const std::string& reported) {
    // A link's size is its text's length (0 for some file systems' links, so at least a page).
    std::string target(std::max<std::size_t>(static_cast<std::size_t>(link.st_size) + 1, 4096),
                       '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) Fail(reported, errno);
    if (static_cast<std::size_t>(length) == target.size()) Fail(reported, ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int Descriptor::Close() {
    const int result = ::close(fd_) != 0 && errno != EINTR ? errno : 0;
    fd_ = -1;
    return result;
}

WalkedPath WalkPath(const std::string& path, const std::string& reported) {
    std::deque<std::string> names = Names(path);
    Descriptor folder = OpenStart(path, reported);
    std::string shown = path.starts_with('/') ? "/" : "";  // the folder reached, for messages
    // Each hop takes a link's names in place of its own; the count bounds the walk.
    for (int hops = 0; !names.empty();) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const std::string nameShown = Joined(shown, name);
        struct stat info {};
        const bool exists = ::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) Fail(reported, errno);
        if (exists && S_ISLNK(info.st_mode)) {
            if (++hops > kMaxLinkHops) Fail(reported, ELOOP);
            RefuseLinkThatTheKernelWouldNotFollow(folder.get(), info, nameShown, reported);
            const std::string target = ReadLinkAt(folder.get(), name, info, reported);
            const std::deque<std::string> targetNames = Names(target);
            names.insert(names.begin(), targetNames.begin(), targetNames.end());
            if (target.starts_with('/')) {
                folder = OpenStart(target, reported);
                shown = "/";
            }
            continue;
        }
        if (names.empty()) return {std::move(folder), name};
        if (!exists) Fail(reported, ENOENT);
        // O_NOFOLLOW: a link put in the name's place since it was looked at is not followed.
        Descriptor next(::openat(folder.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
        if (next.get() < 0) Fail(reported, errno);
        folder = std::move(next);
        shown = nameShown;
    }
    Fail(reported, EISDIR);  // the path names the root or the working folder itself
}

}  // namespace quarvel::platform
