// What reading a whole file into memory costs on this machine, by where the bytes go: the
// floor that loading a tag can reach.
//
//   quarvel_read_floor plain|populate|huge FILE
//
//   plain     a malloc'd buffer of the file's size: every 4 KiB page faulted in on first write
//   populate  the same, pre-faulted in one call (MADV_POPULATE_WRITE)
//   huge      a buffer aligned to 2 MiB and advised onto transparent huge pages

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::uint8_t* Buffer(std::string_view mode, std::size_t size) {
    if (mode == "huge") {
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        auto* buffer = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, rounded));
        if (buffer != nullptr) ::madvise(buffer, rounded, MADV_HUGEPAGE);
        return buffer;
    }
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size));
#ifdef MADV_POPULATE_WRITE
    if (buffer != nullptr && mode == "populate") {
        const auto begin = reinterpret_cast<std::uintptr_t>(buffer) / kPage * kPage;
        const auto end =
            (reinterpret_cast<std::uintptr_t>(buffer) + size + kPage - 1) / kPage * kPage;
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "plain" && mode != "populate" && mode != "huge") {
        std::fprintf(stderr, "usage: quarvel_read_floor plain|populate|huge FILE\n");
        return 2;
    }
    const int fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(status.st_size) + 1;
    std::uint8_t* const buffer = Buffer(mode, size);
    if (buffer == nullptr) return 1;
    std::size_t total = 0;
    for (ssize_t got; total < size && (got = ::read(fd, buffer + total, size - total)) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    std::free(buffer);
    ::close(fd);
    return total == static_cast<std::size_t>(status.st_size) ? 0 : 1;
}
