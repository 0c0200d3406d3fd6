/*
 * Writes a material's display name as a usemtl line and tells beforehand how many bytes that
 * takes. Measuring and writing both cut the name with KeptLength, and NameByte swaps one byte for
 * one byte, so the measured length is the length written.
 */
#include "export/ObjGroups.h"

#include <algorithm>
#include <cstring>

namespace quarvel {
namespace {

constexpr std::string_view kMaterialKeyword = "usemtl ";
constexpr std::string_view kLineEnd = "\r\n";

// The length of the name's first bytes, at most kMaxObjMaterialNameBytes, that end on a UTF-8
// character boundary.
std::size_t KeptLength(std::string_view name) {
    if (name.size() <= kMaxObjMaterialNameBytes) return name.size();
    // name[length] is the first byte dropped; while it continues a character, the cut moves back.
    // A three-byte character at bytes 4095 to 4097 is dropped whole, and 4095 bytes stay.
    std::size_t length = kMaxObjMaterialNameBytes;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return length;
}

char NameByte(char byte) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
    // turn into '_'.
    const auto value = static_cast<unsigned char>(byte);
    return value <= 0x20 || value == 0x7F ? '_' : byte;
}

}  // namespace

std::string ObjMaterialName(std::string_view displayName) {
    std::string name(displayName.substr(0, KeptLength(displayName)));
    std::transform(name.begin(), name.end(), name.begin(), NameByte);
    return name;
}

namespace objtext {

std::uint64_t MaterialLineLength(const LightmapMaterial& material) {
    return kMaterialKeyword.size() + KeptLength(material.displayName) + kLineEnd.size();
}

std::uint64_t MaterialLinesLength(const LightmapSet& set, ObjGroups groups) {
    if (groups != ObjGroups::kMaterials) return 0;
    std::uint64_t bytes = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            bytes += MaterialLineLength(material);
        }
    }
    return bytes;
}

char* PutMaterialLine(char* out, const LightmapMaterial& material) {
    std::memcpy(out, kMaterialKeyword.data(), kMaterialKeyword.size());
    out += kMaterialKeyword.size();
    const std::string_view name = material.displayName;
    out = std::transform(name.begin(), name.begin() + KeptLength(name), out, NameByte);
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
    return out + kLineEnd.size();
}

}  // namespace objtext
}  // namespace quarvel
