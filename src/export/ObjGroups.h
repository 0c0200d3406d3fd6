#pragma once

// What the OBJ text's groups select by: whole lightmaps, or also each material within its
// lightmap's group through a `usemtl` line, so that a 3D tool can pick a material's surfaces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "loader/MaterialTable.h"

namespace quarvel {

enum class ObjGroups { kLightmaps, kMaterials };

// A usemtl name keeps at most this many bytes of the display name: a path may run as long as
// the file, and the leading global index keeps cut names apart.
inline constexpr std::size_t kMaxObjMaterialNameBytes = 4096;

// The display name as a usemtl name: blanks and control characters, which would end the name
// or the line, as "_", and cut at kMaxObjMaterialNameBytes on a character boundary.
std::string ObjMaterialName(std::string_view displayName);

namespace objtext {

// "usemtl " name "\r\n" for this material, in bytes.
std::uint64_t MaterialLineLength(const LightmapMaterial& material);

// The material lines of every material of the set when `groups` asks for them, else 0.
std::uint64_t MaterialLinesLength(const LightmapSet& set, ObjGroups groups);

// Writes the material's usemtl line; needs MaterialLineLength(material) bytes.
char* PutMaterialLine(char* out, const LightmapMaterial& material);

}  // namespace objtext
}  // namespace quarvel
