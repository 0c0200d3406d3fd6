// Speed of the lightmap UV layout check on the realistic 20,000-vertex tag, beside the
// conversion of the same tag: the check at the default grid of 1024 x 1024 texels, with the
// fixture's coordinates and with coordinates laid out as a baked page lays them out.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kVertices = 20000;

class IgnoredNames : public NameSink {
public:
    void AddName(const std::string&) override {}
};

// The fixture draws every coordinate at random, so each triangle spans about half the page:
// the costliest layout there is. A baked page holds small triangles side by side instead;
// here each material's vertices zigzag along rows of a hundred quads, so that the fixture's
// triangles of consecutive vertices are a few texels wide.
fixture::Tag ChartedTag() {
    fixture::Tag tag = fixture::LargeTag(kVertices);
    constexpr std::size_t kQuadsPerRow = 100;
    for (fixture::Lightmap& lightmap : tag.lightmaps) {
        for (fixture::Material& material : lightmap.materials) {
            const std::size_t count = material.lightmapVertices.size();
            const std::size_t rows =
                std::max<std::size_t>(1, (count + 2 * kQuadsPerRow - 1) / (2 * kQuadsPerRow));
            for (std::size_t a = 0; a < count; ++a) {
                const std::size_t row = a / (2 * kQuadsPerRow);
                const std::size_t column = (a % (2 * kQuadsPerRow)) / 2;
                const bool upper = a % 2 == 1;
                material.lightmapVertices[a] = {
                    (static_cast<float>(column) + (upper ? 0.5f : 0.0f) + 0.25f) /
                        (kQuadsPerRow + 1),
                    (static_cast<float>(row) + (upper ? 0.9f : 0.1f)) / static_cast<float>(rows)};
            }
        }
    }
    return tag;
}

struct BenchTag {
    std::string path;
    LoadedTag loaded;
};

class TagShelf {
public:
    TagShelf() {
        std::string pattern = (fs::temp_directory_path() / "quarvel-uv-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "quarvel_uv_bench: cannot make a temporary folder\n");
            std::abort();
        }
        dir_ = pattern;
        Put(random_, "random", fixture::LargeTag(kVertices));
        Put(charted_, "charted", ChartedTag());
    }
    ~TagShelf() { fs::remove_all(dir_); }
    TagShelf(const TagShelf&) = delete;
    TagShelf& operator=(const TagShelf&) = delete;

    const BenchTag& Random() const { return random_; }
    const BenchTag& Charted() const { return charted_; }
    fs::path Output() const { return dir_ / "out.obj"; }

private:
    void Put(BenchTag& tag, const std::string& name, const fixture::Tag& description) {
        const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(description);
        tag.path = (dir_ / (name + ".scenario_structure_bsp")).string();
        fixture::WriteFile(tag.path, bytes);
        IgnoredNames names;
        tag.loaded = LoadTagFromImage(MakeTagImage(bytes), names);
    }

    fs::path dir_;
    BenchTag random_;
    BenchTag charted_;
};

TagShelf& Shelf() {
    static TagShelf shelf;  // made on first use, removed at exit; read only once made
    return shelf;
}

void Check(benchmark::State& state, const BenchTag& tag) {
    const auto size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckUvLayouts(tag.loaded.image, tag.loaded.set, size));
    }
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(tag.loaded.image, tag.loaded.set, size);
    std::int64_t triangles = 0, overlap = 0;
    for (const UvLayoutStats& page : pages) {
        triangles += page.triangles;
        overlap += page.overlapTexels;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["overlap_texels"] = static_cast<double>(overlap);
}

void BM_CheckRandom(benchmark::State& state) {
    Check(state, Shelf().Random());
}
void BM_CheckCharted(benchmark::State& state) {
    Check(state, Shelf().Charted());
}

// Every page's picture and its PNG, as --uv-layout makes them (without the file writes).
void BM_PicturesCharted(benchmark::State& state) {
    const LoadedTag& loaded = Shelf().Charted().loaded;
    const auto size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (std::int32_t n = 0; n < loaded.set.lightmapCount; ++n) {
            benchmark::DoNotOptimize(
                EncodePng(DrawUvLayout(loaded.image, loaded.set, n, size).picture));
        }
    }
}

// The same tag's OBJ text on one thread, and its whole conversion: load, build, durable write.
void BM_Build(benchmark::State& state) {
    const LoadedTag& loaded = Shelf().Random().loaded;
    NoProgress progress;
    for (auto _ : state) benchmark::DoNotOptimize(BuildObjText(loaded.image, loaded.set, progress));
}

void BM_Convert(benchmark::State& state) {
    const BenchTag& tag = Shelf().Random();
    const std::string output = Shelf().Output().string();
    for (auto _ : state) {
        IgnoredNames names;
        const LoadedTag loaded = LoadTag(tag.path, names);
        NoProgress progress;
        SaveObjFile(output, BuildObjText(loaded.image, loaded.set, progress).text);
    }
}

BENCHMARK(BM_CheckCharted)
    ->Name("uv_check/charted")
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CheckRandom)
    ->Name("uv_check/fixture_random")
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PicturesCharted)
    ->Name("uv_pictures_png/charted")
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Build)->Name("obj_build/20000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert)->Name("load_build_write/20000")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quarvel::bench

BENCHMARK_MAIN();
