// Speed of the lightmap UV layout check at the default grid of 1024 x 1024 texels on a tag laid
// out like a real 4 MB level (fixture/LevelTag.h: 20,000 vertices in meshes of small quads),
// beside the conversion of the same tag; and on the test fixture's tag of as many vertices, whose
// coordinates are drawn at random so that each triangle spans about half the page, the
// costliest layout there is.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kVertices = 20000;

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
        Put(level_, "level", fixture::LevelTag(kVertices));
        Put(random_, "random", fixture::LargeTag(kVertices));
    }
    ~TagShelf() { fs::remove_all(dir_); }
    TagShelf(const TagShelf&) = delete;
    TagShelf& operator=(const TagShelf&) = delete;

    const BenchTag& Level() const { return level_; }
    const BenchTag& Random() const { return random_; }
    fs::path Output() const { return dir_ / "out.obj"; }

private:
    void Put(BenchTag& tag, const std::string& name, const fixture::Tag& description) {
        const std::vector<std::uint8_t> bytes = fixture::BuildTagBytes(description);
        tag.path = (dir_ / (name + ".scenario_structure_bsp")).string();
        fixture::WriteFile(tag.path, bytes);
        NoNames names;
        tag.loaded = LoadTagFromImage(MakeTagImage(bytes), names);
    }

    fs::path dir_;
    BenchTag level_;
    BenchTag random_;
};

int AllCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

TagShelf& Shelf() {
    static TagShelf shelf;  // made on first use, removed at exit; read only once made
    return shelf;
}

void Check(benchmark::State& state, const BenchTag& tag) {
    const auto size = static_cast<int>(state.range(0));
    const auto threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckUvLayouts(tag.loaded.image, tag.loaded.set, size, threads));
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
void BM_CheckLevel(benchmark::State& state) {
    Check(state, Shelf().Level());
}

// What --stats does for one tag: load the tag file and check every page.
void BM_LoadCheckLevel(benchmark::State& state) {
    const BenchTag& tag = Shelf().Level();
    const auto size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NoNames names;
        const LoadedTag loaded = LoadTag(tag.path, names);
        benchmark::DoNotOptimize(
            CheckUvLayouts(loaded.image, loaded.set, size, static_cast<int>(state.range(1))));
    }
}

// Every page's picture and its PNG, as --uv-layout makes them (without the file writes), from
// one prepared source.
void BM_PicturesLevel(benchmark::State& state) {
    const LoadedTag& loaded = Shelf().Level().loaded;
    const auto size = static_cast<int>(state.range(0));
    UvPictureView view;
    view.legend = true;
    for (auto _ : state) {
        const UvLayoutSource source(loaded.image, loaded.set);
        for (std::int32_t n = 0; n < source.PageCount(); ++n) {
            benchmark::DoNotOptimize(EncodePng(UvPicture(CheckUvPage(source, n, {size}), view)));
        }
    }
}

// The PNG encoding alone of the level's six pictures at each compression: the runs packer (0)
// and the searching levels, with the files' total size.
void BM_PngLevel(benchmark::State& state) {
    const LoadedTag& loaded = Shelf().Level().loaded;
    const UvLayoutSource source(loaded.image, loaded.set);
    UvPictureView view;
    view.legend = true;
    std::vector<RgbaImage> pictures;
    for (std::int32_t n = 0; n < source.PageCount(); ++n) {
        pictures.push_back(UvPicture(CheckUvPage(source, n, {1024}), view));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const RgbaImage& picture : pictures) {
            bytes += EncodePng(picture, static_cast<int>(state.range(0))).size();
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The same tag's OBJ text on one thread, and its whole conversion: load, build, durable write.
void BM_Build(benchmark::State& state) {
    const LoadedTag& loaded = Shelf().Level().loaded;
    NoProgress progress;
    for (auto _ : state) benchmark::DoNotOptimize(BuildObjText(loaded.image, loaded.set, progress));
}

void BM_Convert(benchmark::State& state) {
    const BenchTag& tag = Shelf().Level();
    const std::string output = Shelf().Output().string();
    for (auto _ : state) {
        NoNames names;
        const LoadedTag loaded = LoadTag(tag.path, names);
        NoProgress progress;
        SaveObjFile(output, BuildObjText(loaded.image, loaded.set, progress).text);
    }
}

BENCHMARK(BM_CheckLevel)
    ->Name("uv_check/level")
    ->ArgNames({"size", "threads"})
    ->Args({1024, 1})
    ->Args({1024, AllCores()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LoadCheckLevel)
    ->Name("load_uv_check/level")
    ->ArgNames({"size", "threads"})
    ->Args({1024, 1})
    ->Args({1024, AllCores()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CheckRandom)
    ->Name("uv_check/random_fixture")
    ->ArgNames({"size", "threads"})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PicturesLevel)
    ->Name("uv_pictures_png/level")
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PngLevel)
    ->Name("png_level/level")
    ->ArgName("level")
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Build)->Name("obj_build/level")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert)->Name("load_build_write/level")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quarvel::bench

BENCHMARK_MAIN();
