#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "image/Deflate.h"

// A header-only library, built here alone; it leaves fields to their zero initialisers and
// has helpers this build does not call.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quarvel::image {

std::string SearchedZlib(const std::vector<unsigned char>& data, int level) {
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::runtime_error("the picture is too large for the PNG encoder");
    }
    int size = 0;
    unsigned char* packed = stbi_zlib_compress(const_cast<unsigned char*>(data.data()),
                                               static_cast<int>(data.size()), &size, level);
    if (packed == nullptr) throw std::runtime_error("the PNG encoder failed");
    std::string stream(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(size));
    std::free(packed);
    return stream;
}

}  // namespace quarvel::image
