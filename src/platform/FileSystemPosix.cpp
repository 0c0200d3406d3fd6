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
#include "platform/PathWalkPosix.h"

namespace quarvel {
namespace {

using namespace platform;

// read() and write() move at most about 2 GiB per call on Linux.
constexpr std::size_t kMaxTransferBytes = std::size_t{1} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw FileError(path, std::strerror(error));
}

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

struct TemporaryFile {
    std::string name;
    Descriptor file;
};

// A new file in `folder`, created with mode 0666 so that the umask applies as it would to any
// new file. A folder that refuses new files gets its own message when the target exists, since
// the target itself could be written.
TemporaryFile CreateTemporaryIn(int folder, const std::string& targetName,
                                const std::string& reported, bool targetExists) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string candidate = Utf8FromPath(TemporaryNameBeside(PathFromUtf8(targetName), random));
        const int fd = ::openat(folder, candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return {std::move(candidate), Descriptor(fd)};
        if (errno == EEXIST) continue;
        if (targetExists && (errno == EACCES || errno == EPERM)) {
            throw FileError(reported, kFolderReadOnly);
        }
        Fail(reported, errno);
    }
    Fail(reported, EEXIST);
}

// Writes the bytes to a temporary file beside the target and flushes it to the disk; returns
// its name. Nothing is left behind when that fails.
std::string WriteTemporary(const WalkedPath& target, const std::string& reported,
                           std::string_view bytes, const struct stat* existing) {
    TemporaryFile temporary =
        CreateTemporaryIn(target.folder.get(), target.name, reported, existing != nullptr);
    int error = 0;
    if (existing && ::fchmod(temporary.file.get(), existing->st_mode & 0777) != 0) error = errno;
    if (error == 0) error = WriteAll(temporary.file.get(), bytes);
    if (error == 0 && ::fsync(temporary.file.get()) != 0) error = errno;
    const int closeError = temporary.file.Close();
    if (error == 0) error = closeError;
    if (error != 0) {
        ::unlinkat(target.folder.get(), temporary.name.c_str(), 0);
        Fail(reported, error);
    }
    return temporary.name;
}

// The temporary file takes the target's place, so that the target is either all of the new
// bytes or untouched; a failed rename removes the temporary file.
void MoveOver(const WalkedPath& target, const std::string& temporary, const std::string& reported) {
    if (::renameat(target.folder.get(), temporary.c_str(), target.folder.get(),
                   target.name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(target.folder.get(), temporary.c_str(), 0);
        Fail(reported, error);
    }
}

// Pipes and devices cannot be replaced by a rename; they take the bytes as they come. The
// open follows no link and does not wait: a pipe without a reader fails at once with ENXIO
// instead of blocking until one comes. What was opened is checked on the descriptor itself,
// so nothing can take the pipe's place between a look and the open. Writing then blocks as
// usual, which a reader that is there keeps short.
void WriteInPlace(const WalkedPath& target, const std::string& reported, std::string_view bytes) {
    Descriptor file(::openat(target.folder.get(), target.name.c_str(),
                             O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno == ENXIO) throw FileError(reported, kNobodyReadsThePipe);
        Fail(reported, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) Fail(reported, errno);
    if (S_ISREG(info.st_mode)) throw FileError(reported, kChangedWhileSaving);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(reported, errno);
    int error = WriteAllWithoutSigpipe(file.get(), bytes);
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error != 0) Fail(reported, error);
}

// What the walked target is now: false when nothing has its name yet. A folder is refused; a
// link there now was put in the name's place since the walk.
bool Examine(const WalkedPath& target, const std::string& reported, struct stat& info) {
    if (::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) Fail(reported, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) Fail(reported, EISDIR);
    if (S_ISLNK(info.st_mode)) throw FileError(reported, kChangedWhileSaving);
    // The rename could replace a file its owner made read-only; refuse as opening it would.
    if (S_ISREG(info.st_mode) &&
        ::faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) != 0) {
        Fail(reported, errno);
    }
    return true;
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

FileBuffer ReadWholeFile(const std::string& path, std::size_t zeroBytesAfter,
                         std::uint64_t largestSize) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) Fail(path, errno);

    struct stat status {};
    if (::fstat(file.get(), &status) != 0) Fail(path, errno);
    if (S_ISDIR(status.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, kNotARegularFile);
    if (static_cast<std::uint64_t>(status.st_size) > largestSize) {
        throw FileTooLarge(path, static_cast<std::uint64_t>(status.st_size), largestSize);
    }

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

// Writes the bytes of a name of one of this program's descriptors; false for any other path.
bool WriteToDescriptorNamed(const std::string& path, std::string_view bytes) {
    const int descriptor = DescriptorNamed(path);
    if (descriptor < 0) return false;
    if (::fcntl(descriptor, F_GETFD) < 0) Fail(path, errno);
    const int error = WriteAllWithoutSigpipe(descriptor, bytes);
    if (error != 0) Fail(path, error);
    return true;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    CommitStagedFile(StageFileContents(path, bytes));
}

StagedFile StageFileContents(const std::string& path, std::string_view bytes) {
    if (WriteToDescriptorNamed(path, bytes)) return {path, ""};
    const WalkedPath target = WalkPath(path, path);
    struct stat info {};
    const bool exists = Examine(target, path, info);
    if (exists && IsPipeOrDevice(info)) {
        WriteInPlace(target, path, bytes);
        return {path, ""};
    }
    return {path, WriteTemporary(target, path, bytes, exists ? &info : nullptr)};
}

void CommitStagedFile(const StagedFile& staged) {
    if (staged.temporary.empty()) return;
    WalkedPath target;
    try {
        target = WalkPath(staged.path, staged.path);
    } catch (...) {
        DiscardStagedFile(staged);
        throw;
    }
    MoveOver(target, staged.temporary, staged.path);
}

void DiscardStagedFile(const StagedFile& staged) noexcept {
    if (staged.temporary.empty()) return;
    try {
        const WalkedPath target = WalkPath(staged.path, staged.path);
        ::unlinkat(target.folder.get(), staged.temporary.c_str(), 0);
    } catch (...) {
        // The folder is out of reach now; what it holds cannot be removed from here.
    }
}

void MakeFolder(const std::string& path) {
    const WalkedPath folder = WalkPath(path, path);
    if (::mkdirat(folder.folder.get(), folder.name.c_str(), 0777) == 0) return;
    if (errno != EEXIST) Fail(path, errno);
    struct stat info {};
    if (::fstatat(folder.folder.get(), folder.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        Fail(path, errno);
    }
    if (!S_ISDIR(info.st_mode)) throw FileError(path, kFileInTheWayOfAFolder);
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
