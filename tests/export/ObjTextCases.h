#pragma once

// What the OBJ builder's tests share: the builder on one thread or several, texts of lines, a
// material of four vertices and the progress as it was reported.

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "export/ObjText.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel::testing {

using fixture::Load;
using fixture::Material;
using fixture::Tag;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

inline ObjText Build(const LoadedTag& loaded, int threads = 1) {
    NoProgress progress;
    return BuildObjText(loaded.image, loaded.set, progress, threads);
}

inline std::string Lines(const std::vector<std::string_view>& lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The small triangle's lines after its group line.
inline const std::string kExampleMaterialLines =
    fixture::kSmallTriangleVertexLines + fixture::kSmallTriangleFaceLine;

inline Material FourVertexMaterial() {
    Material material;
    material.path = "levels\\test\\shaders\\glass";
    for (int i = 0; i < 4; ++i) {
        material.vertices.push_back({{float(i), 1, 2}, {1, 0, 0}});
        material.lightmapVertices.push_back({0.5f, 0.5f});
    }
    material.triangles = {{0, 1, 2}};
    return material;
}

class RecordedProgress : public ProgressSink {
public:
    void SetMaximum(std::int32_t count) override {
        calls.push_back("max " + std::to_string(count));
    }
    void SetValue(std::int32_t value) override {
        calls.push_back("value " + std::to_string(value));
    }
    std::vector<std::string> calls;
};

}  // namespace quarvel::testing
