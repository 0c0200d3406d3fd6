// quarvel-convert.exe as a Windows user meets it, under Wine: started from cmd.exe, which hands
// "*" to the program unexpanded, and given paths that start with "/", which Windows reads as
// paths, not options.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/HelpText.h"
#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "platform/WideText.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::RunConverter;
using testing::TempFolder;

// The small triangle tag as the file `name` in `folder`.
std::string WriteTag(const TempFolder& folder, const std::string& name) {
    return fixture::WriteTag(folder, name, fixture::SmallTriangleTag());
}

// Runs `commandLine` in `folder`, with standard output and error in files there.
testing::ToolRun RunIn(const fs::path& folder, std::wstring commandLine) {
    return testing::RunCommandLine(std::move(commandLine), folder, folder);
}

// With its drive: the build names it from the root ("/..."), which a command run in a folder
// on another drive would look for there.
std::wstring Converter() {
    return L"\"" + fs::absolute(PathFromUtf8(QUARVEL_CONVERT)).wstring() + L"\"";
}

TEST(WindowsConsole, WildcardsFromCmdConvertEveryMatchingTag) {
    TempFolder folder;
    WriteTag(folder, "hall.scenario_structure_bsp");
    WriteTag(folder, "cave.scenario_structure_bsp");
    fs::create_directory(folder.path() / "folder.scenario_structure_bsp");
    const auto run =
        RunIn(folder.path(), L"cmd.exe /c \"" + Converter() + L" -q *.scenario_structure_bsp\"");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder.path() / "hall.scenario_structure_bsp.obj"));
    EXPECT_TRUE(fs::exists(folder.path() / "cave.scenario_structure_bsp.obj"));

    const auto list = RunIn(folder.path(), L"cmd.exe /c \"" + Converter() + L" --list c?ve.*\"");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "0_stone_floor\n");

    const auto none = RunIn(folder.path(), L"cmd.exe /c \"" + Converter() + L" -q none*.tag\"");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "quarvel-convert: none*.tag: no file matches this name\n"
              "Try 'quarvel-convert /?' for more information.\n");
}

TEST(WindowsConsole, APathStartingWithASlashIsAPathAndSlashQuestionMarkIsHelp) {
    // Z:\...\hall.scenario_structure_bsp as /.../hall.scenario_structure_bsp, run from that
    // drive: Windows takes it from the drive's root, and Wine, which reads such a path as a Unix
    // one, finds the same file through its Z: drive.
    const fs::path here = fs::current_path();
    ASSERT_EQ(here.wstring().substr(0, 2), L"Z:") << "the build folder is not on Wine's Z: drive";
    TempFolder unused;
    const fs::path folder = here / ("slashed-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directory(folder);
    const std::string tag = Utf8FromPath(folder / "hall.scenario_structure_bsp");
    fixture::WriteFile(tag, fixture::BuildTagBytes(fixture::SmallTriangleTag()));
    std::wstring slashed = PathFromUtf8(tag).wstring().substr(2);
    for (wchar_t& c : slashed) {
        if (c == L'\\') c = L'/';
    }
    const auto run = RunIn(folder, Converter() + L" -q " + slashed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(PathFromUtf8(tag + ".obj")));
    fs::remove_all(folder);

    // Not on a console: the help of 80 columns, which names the Windows form too.
    const auto help = RunConverter({"/?"}, unused.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, cli::HelpText(80));
    EXPECT_NE(help.out.find("-h, --help, /?"), std::string::npos) << help.out;
}

// Explorer and Task Manager show FileDescription as the program's name.
std::wstring VersionText(const std::string& program, const wchar_t* field) {
    const std::wstring path = PathFromUtf8(program).wstring();
    DWORD ignored = 0;
    std::vector<char> block(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
    if (block.empty() ||
        !::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        return L"(no version resource)";
    }
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        return L"(no " + std::wstring(field) + L")";
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

TEST(WindowsPrograms, VersionResourcesNameThePrograms) {
    EXPECT_EQ(VersionText(QUARVEL_CONVERT, L"FileDescription"), L"Quarvel converter");
    EXPECT_EQ(VersionText(QUARVEL_WINDOW, L"FileDescription"), L"Quarvel");
    for (const char* program : {QUARVEL_CONVERT, QUARVEL_WINDOW}) {
        EXPECT_EQ(VersionText(program, L"ProductName"), L"Quarvel") << program;
        EXPECT_EQ(VersionText(program, L"FileVersion"), L"1.00") << program;
    }
}

}  // namespace
}  // namespace quarvel
