#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "errors/Errors.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kMaxLinkHops = 40;  // the kernel's own limit
// read() and write() move at most about 2 GiB per call on Linux.
constexpr std::size_t kMaxTransferBytes = std::size_t{1} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw FileError(path, std::strerror(error));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and returns the system's error, 0 when the close succeeded. Linux closes the
    // descriptor even when close() reports EINTR, so that does not count as a failure.
    int Close() {
        const int result = ::close(fd_) != 0 && errno != EINTR ? errno : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// 0 when every byte was written, otherwise the system's error.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            ::write(fd, bytes.data(), std::min(bytes.size(), kMaxTransferBytes));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// WriteAll for a pipe or a device: a pipe whose reader has gone gives EPIPE instead of the
// SIGPIPE that would end the whole program (the window, say) for a failed save. The signal is
// blocked in this thread only, and one that the write raised is taken before it is unblocked.
int WriteAllWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const int error = WriteAll(fd, bytes);
    if (error == EPIPE && !alreadyPending) {
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// Whether the kernel would follow the link at `link` (its fs.protected_symlinks rule): in a
// folder that is sticky and writable by all, such as /tmp, only a link that belongs to this
// user or to the folder's owner. The save resolves links itself and renames onto what they
// name, so the kernel's own guard never sees them; without this rule another user could plant
// a link there that makes the save replace a file of their choosing.
void RefuseLinkThatTheKernelWouldNotFollow(const fs::path& link, const std::string& reported) {
    struct stat linkInfo {};
    if (::lstat(link.c_str(), &linkInfo) != 0) Fail(reported, errno);
    const fs::path parent = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct stat folderInfo {};
    if (::stat(parent.c_str(), &folderInfo) != 0) Fail(reported, errno);
    const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    if (!shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid) return;
    throw FileError(reported, "the symbolic link " + Utf8FromPath(link) +
                                  " is not followed: it lies in a folder that every user may "
                                  "write to and belongs neither to you nor to the folder's owner");
}

// The file that writing to `path` would reach: symbolic links are followed, a dangling one to
// the path it names, so saving over a link replaces what it points to and keeps the link.
fs::path FollowLinks(const fs::path& path, const std::string& reported) {
    fs::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (status.type() == fs::file_type::not_found) return current;
        if (error) throw FileError(reported, error.message());
        if (!fs::is_symlink(status)) return current;
        RefuseLinkThatTheKernelWouldNotFollow(current, reported);
        const fs::path target = fs::read_symlink(current, error);
        if (error) throw FileError(reported, error.message());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Fail(reported, ELOOP);
}

struct TemporaryFile {
    fs::path path;
    Descriptor file;
};

// A new file beside `target`, created with mode 0666 so that the umask applies as it would to
// any new file. A folder that refuses new files gets its own message when the target exists,
// since the target itself could be written.
TemporaryFile CreateTemporaryBeside(const fs::path& target, const std::string& reported,
                                    bool targetExists) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        fs::path candidate = TemporaryNameBeside(target, random);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {std::move(candidate), Descriptor(fd)};
        if (errno == EEXIST) continue;
        if (targetExists && (errno == EACCES || errno == EPERM)) {
            throw FileError(reported, kFolderReadOnly);
        }
        Fail(reported, errno);
    }
    Fail(reported, EEXIST);
}

// Writes the bytes to a temporary file, flushes it and renames it over `target`, so that
// `target` is either all of the new bytes or untouched.
void ReplaceRegularFile(const fs::path& target, const std::string& reported, std::string_view bytes,
                        const struct stat* existing) {
    TemporaryFile temporary = CreateTemporaryBeside(target, reported, existing != nullptr);
    int error = 0;
    if (existing && ::fchmod(temporary.file.get(), existing->st_mode & 0777) != 0) error = errno;
    if (error == 0) error = WriteAll(temporary.file.get(), bytes);
    if (error == 0 && ::fsync(temporary.file.get()) != 0) error = errno;
    const int closeError = temporary.file.Close();
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.path.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.path.c_str());
        Fail(reported, error);
    }
}

// Pipes and devices cannot be replaced by a rename; they take the bytes as they come. The open
// does not wait: a pipe without a reader fails at once with ENXIO instead of blocking until
// one comes. Writing then blocks as usual, which a reader that is there keeps short.
void WriteInPlace(const fs::path& target, const std::string& reported, std::string_view bytes) {
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENXIO) throw FileError(reported, kNobodyReadsThePipe);
        Fail(reported, errno);
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(reported, errno);
    int error = WriteAllWithoutSigpipe(file.get(), bytes);
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error != 0) Fail(reported, error);
}

// The descriptor that a name of one of this program's open descriptors stands for, or -1.
int DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdin") return STDIN_FILENO;
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder) || path.size() == folder.size()) continue;
        const std::string_view digits = std::string_view(path).substr(folder.size());
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
            return -1;
        }
        return std::stoi(std::string(digits));
    }
    return -1;
}

bool IsPipeOrDevice(const struct stat& info) {
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

std::uint8_t* FileBufferAllocator::allocate(std::size_t count) {
    if (count < kHugePage) return static_cast<std::uint8_t*>(::operator new(count));
    // Whole, aligned huge pages: the kernel can then back the buffer with them.
    const std::size_t rounded = (count + kHugePage - 1) & ~(kHugePage - 1);
    void* bytes = std::aligned_alloc(kHugePage, rounded);
    if (!bytes) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(bytes, rounded, MADV_HUGEPAGE);  // only advice: without it pages are smaller
#endif
    return static_cast<std::uint8_t*>(bytes);
}

void FileBufferAllocator::deallocate(std::uint8_t* bytes, std::size_t count) noexcept {
    if (count < kHugePage) {
        ::operator delete(bytes);
    } else {
        std::free(bytes);
    }
}

FileBuffer ReadWholeFile(const std::string& path, std::size_t zeroBytesAfter) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) Fail(path, errno);

    struct stat status {};
    if (::fstat(file.get(), &status) != 0) Fail(path, errno);
    if (S_ISDIR(status.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, kNotARegularFile);

    // The size found now is what is read: a file that another program is writing meanwhile
    // gives the bytes up to that size, or fewer when it shrinks.
    const auto size = static_cast<std::size_t>(status.st_size);
    FileBuffer bytes(size + zeroBytesAfter);
    std::size_t used = 0;
    while (used < size) {
        const ssize_t got =
            ::read(file.get(), bytes.data() + used, std::min(size - used, kMaxTransferBytes));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(path, errno);
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used + zeroBytesAfter);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end(), std::uint8_t{0});
    return bytes;
}

bool WritesInPlace(const std::string& path) {
    struct stat info {};
    return DescriptorNamed(path) >= 0 || (::stat(path.c_str(), &info) == 0 && IsPipeOrDevice(info));
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (const int descriptor = DescriptorNamed(path); descriptor >= 0) {
        if (::fcntl(descriptor, F_GETFD) < 0) Fail(path, errno);
        const int error = WriteAllWithoutSigpipe(descriptor, bytes);
        if (error != 0) Fail(path, error);
        return;
    }
    const fs::path target = FollowLinks(PathFromUtf8(path), path);

    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) Fail(path, errno);
        ReplaceRegularFile(target, path, bytes, nullptr);
        return;
    }
    if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);
    if (IsPipeOrDevice(info)) {
        WriteInPlace(target, path, bytes);
        return;
    }
    // The rename could replace a file its owner made read-only; refuse as opening it would.
    if (::access(target.c_str(), W_OK) != 0) Fail(path, errno);
    ReplaceRegularFile(target, path, bytes, &info);
}

void UseBinaryStandardStreams() {}  // POSIX streams never translate line ends

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int StandardOutputColumns() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool WriteText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

std::vector<std::string> ExpandWildcards(const std::string& argument) {
    return {argument};
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace quarvel
