#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "loader/LoadedTag.h"

namespace quarvel {

// The display names of a LightmapSet by global index, read in place: a list of millions of
// names needs no copy of them.
class MaterialNames {
public:
    explicit MaterialNames(const LightmapSet& set);
    std::size_t size() const { return count_; }
    const std::string& operator[](std::size_t globalIndex) const;

private:
    const LightmapSet* set_;
    std::vector<std::size_t> firstOfLightmap_;  // global index of each lightmap's material 0
    std::size_t count_ = 0;
};

// The material list. ShowNames hands over names that stay valid until the next Clear.
class MaterialListView {
public:
    virtual ~MaterialListView() = default;
    virtual void Clear() = 0;
    virtual void ShowNames(const MaterialNames& names) = 0;
};

}  // namespace quarvel
