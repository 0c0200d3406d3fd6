#pragma once
// How the POSIX implementation of FileSystem.h finds the file a path names for writing: one
// component at a time from an open folder, each symbolic link on the way (in a folder's name
// as in the last one) followed only where the kernel's protected-link rule would follow it.
// POSIX only.

#include <string>

namespace quarvel::platform {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return fd_; }
    // Closes now and returns the system's error, 0 when the close succeeded. Linux closes the
    // descriptor even when close() reports EINTR, so that does not count as a failure.
    int Close();

private:
    int fd_;
};

// The folder that holds the last name of a path, open, and that name, which is no symbolic
// link (it may name nothing yet).
struct WalkedPath {
    Descriptor folder;
    std::string name;
};

// Walks `path` (UTF-8 bytes, as the system takes them) from the working folder or the root.
// Every folder on the way is opened without following a link (O_NOFOLLOW, O_DIRECTORY), so
// that no link is followed that the walk did not check: a link in a folder that is sticky and
// writable by all, such as /tmp, is followed only when it belongs to this user or to the
// folder's owner, as the kernel's fs.protected_symlinks rule has it, whatever the system's
// setting is; a dangling last link leads to the name it holds. Throws FileError with
// `reported` as the path: the system's reason, or the refusal naming the link.
WalkedPath WalkPath(const std::string& path, const std::string& reported);

}  // namespace quarvel::platform
