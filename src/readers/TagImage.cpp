#include "readers/TagImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "readers/Errors.h"

namespace quarvel {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& path, int error) {
    throw FileError(path, std::strerror(error));
}

// Closes the descriptor on every way out of LoadTagImage.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

TagImage MakeTagImage(std::vector<std::uint8_t> fileBytes) {
    fileBytes.push_back(0);
    return TagImage{std::move(fileBytes)};
}

TagImage LoadTagImage(const std::string& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) ThrowSystemError(path, errno);

    struct stat status {};
    if (::fstat(file.fd, &status) != 0) ThrowSystemError(path, errno);
    if (S_ISDIR(status.st_mode)) ThrowSystemError(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, "not a regular file");

    // Read to the end rather than trusting the size: a file that grows or shrinks while it
    // is read still yields exactly the bytes that were there.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t chunk = 1 << 16;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + chunk);
        const ssize_t got = ::read(file.fd, bytes.data() + used, chunk);
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(used);
                continue;
            }
            ThrowSystemError(path, errno);
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    return MakeTagImage(std::move(bytes));
}

}  // namespace quarvel
