#include "platform/FileSystemShared.h"

#include "platform/FileSystem.h"

namespace quarvel {

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace platform {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target,
                                          std::mt19937& random) {
    // ".NAME.XXXXXX.tmp" must stay within the 255 bytes (or UTF-16 units) a file name may have;
    // the cut falls before a UTF-8 continuation byte so that the name stays valid text.
    constexpr std::size_t kMaxStemBytes = 200;
    std::string name = Utf8FromPath(target.filename());
    std::size_t cut = std::min(name.size(), kMaxStemBytes);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    name.resize(cut);

    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string temporary = "." + name + ".";
    for (int k = 0; k < 6; ++k) temporary += kLetters[letter(random)];
    temporary += ".tmp";
    return target.parent_path() / PathFromUtf8(temporary);
}

}  // namespace platform
}  // namespace quarvel
