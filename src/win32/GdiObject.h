#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace quarvel {

// A GDI object (font, brush, bitmap) that is deleted with its owner.
struct GdiObjectDeleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace quarvel
