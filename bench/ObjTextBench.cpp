// Speed of the OBJ text builder on large synthetic tags, against the same builder written with
// snprintf("%.7G"), and of a whole conversion: load, build and write.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "export/SnprintfObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace quarvel::bench {
namespace {

namespace fs = std::filesystem;

// One synthetic tag both as a file and already loaded, so a benchmark can time the build alone or
// start again from disk. TagShelf::Make fills every field before anyone sees the object.
struct BenchTag {
    std::uint32_t vertices = 0;
    std::string path;  // the tag written out, for the load benchmarks
    LoadedTag loaded;
    // Length of the checked OBJ text; ReportSpeed turns it into bytes per second.
    std::size_t textBytes = 0;
};

[[noreturn]] void Abort(const std::string& why) {
    std::fprintf(stderr, "quarvel_bench: %s\n", why.c_str());
    std::abort();
}

// Each size's tag, made on first use and kept for the run, in a folder removed at the end.
class TagShelf {
public:
    TagShelf() {
        // mkdtemp overwrites the six X's in place, so the template has to be a writable string,
        // and afterwards it holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "quarvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Abort("cannot make a temporary folder");
        dir_ = pattern;
    }
    ~TagShelf() { fs::remove_all(dir_); }
    // A copy would share the folder, and the first of the two destroyed would delete it under the
    // other.
    TagShelf(const TagShelf&) = delete;
    TagShelf& operator=(const TagShelf&) = delete;

    const fs::path& Dir() const { return dir_; }

    // The map lookup creates an empty slot for a new size, which Make then fills. The returned
    // reference stays good for the shelf's life, since entries are never replaced. Benchmarks call
    // this before their timing loop, so making a tag is not counted.
    const BenchTag& Get(std::uint32_t vertices) {
        std::unique_ptr<BenchTag>& slot = tags_[vertices];
        if (!slot) slot = Make(vertices);
        return *slot;
    }

private:
    // Builds the tag and checks, before anything is timed, that the fast builder on one and on
    // all cores gives the plain builder's text byte for byte.
    std::unique_ptr<BenchTag> Make(std::uint32_t vertices) {
        auto tag = std::make_unique<BenchTag>();
        tag->vertices = vertices;
        tag->path =
            (dir_ / ("large-" + std::to_string(vertices) + ".scenario_structure_bsp")).string();
        {
            // The same bytes go to the file and into the loaded tag, so both kinds of benchmark
            // work on one input. The block frees this buffer before the texts are built.
            const std::vector<std::uint8_t> bytes =
                fixture::BuildTagBytes(fixture::LargeTag(vertices));
            fixture::WriteFile(tag->path, bytes);
            NoNames names;
            tag->loaded = LoadTagFromImage(MakeTagImage(bytes), names);
        }
        NoProgress progress;
        const ObjText fast = BuildObjText(tag->loaded.image, tag->loaded.set, progress);
        const ObjText plain = testing::BuildObjTextWithSnprintf(tag->loaded.image, tag->loaded.set);
        // A speed-up only means something if both builders write the same text, so any difference
        // ends the run before a figure is printed.
        if (fast.text != plain.text) Abort("the fast text differs from the snprintf text");
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        if (BuildObjText(tag->loaded.image, tag->loaded.set, progress, cores).text != fast.text) {
            Abort("the text built on " + std::to_string(cores) + " threads differs");
        }
        if (fast.linesLeftOut != 0) Abort("the synthetic tag has lines past its end");
        // Taken only after the checks have passed; all three builds gave the same text, so one
        // length serves every benchmark of this size.
        tag->textBytes = fast.text.size();
        return tag;
    }

    fs::path dir_;
    std::map<std::uint32_t, std::unique_ptr<BenchTag>> tags_;
};

// Call it after the timing loop, when the iteration count is final. SummaryReporter finds its
// figures by the names "per_vertex" and "bytes_per_second" (the latter comes from
// SetBytesProcessed), so a run without them is missing from the summary.
void ReportSpeed(benchmark::State& state, const BenchTag& tag) {
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(tag.textBytes));
    // A rate, inverted, is seconds per item: 10 iterations over 1,000,000 vertices in 2 s are
    // 5,000,000 vertices per second, which becomes 2e-7 s, or 200 ns, per vertex.
    state.counters["per_vertex"] = benchmark::Counter(
        iterations * tag.vertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["text_MB"] = static_cast<double>(tag.textBytes) / 1e6;
}

void Build(benchmark::State& state, TagShelf& shelf, std::uint32_t vertices, int threads) {
    const BenchTag& tag = shelf.Get(vertices);
    NoProgress progress;
    for (auto _ : state) {
        // The text is destroyed at the end of each iteration, so freeing it is part of the time.
        ObjText obj = BuildObjText(tag.loaded.image, tag.loaded.set, progress, threads);
        benchmark::DoNotOptimize(obj.text.data());
    }
    ReportSpeed(state, tag);
}

// Uses the same loaded tag and the same loop as Build, so the ratio of their times per vertex
// compares the builders alone.
void BuildWithSnprintf(benchmark::State& state, TagShelf& shelf, std::uint32_t vertices) {
    const BenchTag& tag = shelf.Get(vertices);
    for (auto _ : state) {
        ObjText obj = testing::BuildObjTextWithSnprintf(tag.loaded.image, tag.loaded.set);
        benchmark::DoNotOptimize(obj.text.data());
    }
    ReportSpeed(state, tag);
}

// Loads from the file at tag.path instead of using tag.loaded, and writes over the same output
// file in each iteration. The speed reported still counts bytes of OBJ text, not bytes read from
// the tag.
void LoadBuildWrite(benchmark::State& state, TagShelf& shelf, std::uint32_t vertices, int threads) {
    const BenchTag& tag = shelf.Get(vertices);
    const std::string output = (shelf.Dir() / "out.obj").string();
    NoProgress progress;
    NoNames names;
    for (auto _ : state) {
        const LoadedTag loaded = LoadTag(tag.path, names);
        const ObjText obj = BuildObjText(loaded.image, loaded.set, progress, threads);
        SaveObjFile(output, obj.text);
    }
    ReportSpeed(state, tag);
}

std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        // The value starts two characters after the colon's position, past the colon and the space
        // behind it.
        if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

// "build/1000000/threads:1/real_time" -> "1000000".
std::string SizeOf(const std::string& name) {
    const std::size_t start = name.find('/') + 1;
    // In the example the slashes stand at 5 and 13, so this takes 7 characters from 6. With no
    // second slash the length is larger than what remains, and substr stops at the end.
    return name.substr(start, name.find('/', start) - start);
}

// "build/1000000/threads:1/real_time" -> "build/threads:1".
std::string FamilyOf(const std::string& name) {
    std::string family = name.substr(0, name.rfind("/real_time"));
    const std::size_t start = family.find('/');
    const std::size_t end = family.find('/', start + 1);
    // Cuts from the first slash up to the second, which keeps the thread count in the family.
    // "build_snprintf/100000" has no second slash, so everything after the family name goes.
    return family.erase(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Speed {
    double nsPerVertex = 0;
    double megabytesPerSecond = 0;  // of OBJ text, 10^6 bytes
};

// The console report, followed by the figures that need two runs: the speed-up over the
// snprintf builder and the growth from one size to the next. With --benchmark_repetitions they
// come from each benchmark's median.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A run's repetitions come before its aggregates, so the median replaces them.
        for (const Run& run : runs) {
            // With five repetitions, each one overwrites the entry under the same run name, then
            // the median does so last; the other aggregates, such as the mean, are skipped.
            // Without repetitions the single iteration run stands.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            const auto perVertex = run.counters.find("per_vertex");
            const auto bytes = run.counters.find("bytes_per_second");
            if (perVertex == run.counters.end() || bytes == run.counters.end()) continue;
            speeds_[run.run_name.str()] = {perVertex->second * 1e9, bytes->second / 1e6};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMachine: %s, %u hardware threads\n", CpuModel().c_str(),
                    std::thread::hardware_concurrency());
        for (const auto& [name, speed] : speeds_) {
            const std::string size = SizeOf(name);
            if (!name.starts_with("build_snprintf/")) continue;
            // Must spell the name exactly as main registers it, plus the "/real_time" that
            // UseRealTime appends. If they drift apart, or a filter left that run out, the
            // speed-up line is silently dropped.
            const auto fast = speeds_.find("build/" + size + "/threads:1/real_time");
            if (fast == speeds_.end()) continue;
            std::printf("build on one core at %s vertices: %.1fx the speed of snprintf\n",
                        size.c_str(), speed.nsPerVertex / fast->second.nsPerVertex);
        }
        // Each family's sizes in numeric order, then how its time per vertex grows with them.
        std::map<std::string, std::map<std::uint64_t, Speed>> families;
        // Sorted as text, "build/1000000" comes before "build/250000"; numeric keys put the sizes
        // right. stoull throws if a name's second part is not a number, so each benchmark that
        // reports these counters needs its size there.
        for (const auto& [name, speed] : speeds_)
            families[FamilyOf(name)][std::stoull(SizeOf(name))] = speed;
        for (const auto& [family, bySize] : families) {
            for (const auto& [size, speed] : bySize) {
                std::printf("%-28s %8llu vertices %8.1f ns per vertex %8.0f MB/s\n", family.c_str(),
                            static_cast<unsigned long long>(size), speed.nsPerVertex,
                            speed.megabytesPerSecond);
            }
        }
        for (const auto& [family, bySize] : families) {
            if (bySize.size() < 2) continue;
            // The inner map is ordered, so its first entry is the smallest size and prints as
            // 1.00x. If 50 ns per vertex become 60 at a larger size, that one prints 1.20x; values
            // near 1 mean the time grows in step with the size.
            const double smallest = bySize.begin()->second.nsPerVertex;
            std::printf("growth of %s, ns per vertex against %llu vertices:", family.c_str(),
                        static_cast<unsigned long long>(bySize.begin()->first));
            for (const auto& [size, speed] : bySize) {
                std::printf(" %llu %.2fx", static_cast<unsigned long long>(size),
                            speed.nsPerVertex / smallest);
            }
            std::printf("\n");
        }
    }

private:
    // Keyed by full run name; ReportRuns fills it as benchmarks finish, and Finalize reads it once
    // all are done.
    std::map<std::string, Speed> speeds_;
};

}  // namespace
}  // namespace quarvel::bench

int main(int argc, char** argv) {
    using namespace quarvel::bench;
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistake; leaving here
    // comes before the temporary folder is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    // The registered lambdas hold a reference to this shelf, so it has to outlive
    // RunSpecifiedBenchmarks. Its folder goes when main returns.
    TagShelf shelf;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::vector<int> threadCounts = {1};
    // hardware_concurrency may give 0 when the count is unknown; then, as on a single core, only
    // the one-thread variant is registered, and no name appears twice.
    if (cores > 1) threadCounts.push_back(cores);
    const std::uint32_t sizes[] = {100'000, 250'000, 500'000, 1'000'000, 2'000'000, 4'000'000};

    for (const std::uint32_t vertices : sizes) {
        for (const int threads : threadCounts) {
            // Registering makes no tag: the shelf builds one when a benchmark first runs, so sizes
            // excluded by a filter cost nothing. The loop variables are captured by value because
            // the lambda runs after the loops have ended.
            benchmark::RegisterBenchmark(
                ("build/" + std::to_string(vertices) + "/threads:" + std::to_string(threads))
                    .c_str(),
                [&shelf, vertices, threads](benchmark::State& state) {
                    Build(state, shelf, vertices, threads);
                })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Both sizes also occur in the list above, which gives each snprintf run a one-thread "build"
    // run to be compared with in Finalize.
    for (const std::uint32_t vertices : {100'000u, 1'000'000u}) {
        benchmark::RegisterBenchmark(("build_snprintf/" + std::to_string(vertices)).c_str(),
                                     [&shelf, vertices](benchmark::State& state) {
                                         BuildWithSnprintf(state, shelf, vertices);
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::uint32_t vertices : {1'000'000u, 4'000'000u}) {
        for (const int threads : threadCounts) {
            benchmark::RegisterBenchmark(("load_build_write/" + std::to_string(vertices) +
                                          "/threads:" + std::to_string(threads))
                                             .c_str(),
                                         [&shelf, vertices, threads](benchmark::State& state) {
                                             LoadBuildWrite(state, shelf, vertices, threads);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
