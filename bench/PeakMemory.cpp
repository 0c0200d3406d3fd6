// Peak memory of a whole conversion (load, build, write) against the tag plus its text.
//
//   quarvel_peak_memory [VERTICES...]    default 1000000 4000000, on one core and on all
//
// Each measurement runs in a fresh process, so its peak resident size belongs to that
// conversion alone; the tag is made beforehand by another process.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace {

namespace fs = std::filesystem;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) return std::atof(line.c_str() + field.size() + 1) * 1024;
    }
    return 0;
}

int Measure(const std::string& tagPath, int threads) {
    const double before = StatusBytes("VmRSS");
    quarvel::NoNames names;
    const quarvel::LoadedTag loaded = quarvel::LoadTag(tagPath, names);
    quarvel::NoProgress progress;
    const quarvel::ObjText obj = quarvel::BuildObjText(loaded.image, loaded.set, progress, threads);
    quarvel::SaveObjFile(tagPath + ".obj", obj.text);
    const double peak = StatusBytes("VmHWM") - before;
    const double tag = static_cast<double>(loaded.image.bytes.size());
    const double text = static_cast<double>(obj.text.size());
    std::printf("%10.0f %8d %10.1f %10.1f %10.1f %9.3f\n", quarvel::TagLength(loaded.image),
                threads, tag / 1e6, text / 1e6, peak / 1e6, peak / (tag + text));
    fs::remove(tagPath + ".obj");
    return 0;
}

bool Succeeded(pid_t child) {
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Runs this program again with `arguments` and waits for it.
bool RunSelf(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    return Succeeded(child);
}

// Writes the tag in a child process, so that making it leaves nothing in this one.
bool WriteTag(const std::string& path, std::uint32_t vertices) {
    const pid_t child = ::fork();
    if (child == 0) {
        quarvel::fixture::WriteFile(
            path, quarvel::fixture::BuildTagBytes(quarvel::fixture::LargeTag(vertices)));
        std::_Exit(0);
    }
    return Succeeded(child);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return Measure(argv[2], std::atoi(argv[3]));

    std::vector<std::uint32_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {1'000'000, 4'000'000};
    const int cores = static_cast<int>(std::thread::hardware_concurrency());

    std::string pattern = (fs::temp_directory_path() / "quarvel-peak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path dir = pattern;
    std::printf("%10s %8s %10s %10s %10s %9s\n", "tag bytes", "threads", "tag MB", "text MB",
                "peak MB", "peak/sum");
    std::fflush(stdout);
    bool ok = true;
    for (const std::uint32_t vertices : sizes) {
        const std::string path =
            (dir / ("large-" + std::to_string(vertices) + ".scenario_structure_bsp")).string();
        if (!WriteTag(path, vertices)) {
            ok = false;
            continue;
        }
        for (const int threads : {1, cores}) {
            ok = RunSelf({argv[0], "--measure", path, std::to_string(threads)}) && ok;
            std::fflush(stdout);
        }
        fs::remove(path);
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
