// quarvel-convert.exe writing to a Windows console, read back from the console's own screen
// under Wine. A console needs a display there, so this runs on a virtual one.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/HelpText.h"
#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"
#include "platform/WideText.h"

namespace quarvel {
namespace {

using testing::TempFolder;

// The characters of the console's first `lines` rows, one row after the other, so that a line
// that the console wrapped reads whole.
std::wstring ConsoleText(HANDLE screen, SHORT lines) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen, &info);
    std::wstring text(static_cast<std::size_t>(info.dwSize.X) * lines, L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0},
                                  &read);
    text.resize(read);
    return text;
}

struct ConsoleRun {
    DWORD status;
    std::wstring shown;
    std::size_t columns;  // the screen's width, by which `shown` breaks into rows
};

// Runs the converter with `arguments` on a new console of code page 437, standard output and
// error on its screen, `columns` wide when given; the exit status and what the screen's first
// `rows` rows show.
ConsoleRun RunOnAConsole(const std::wstring& arguments, SHORT columns = 0, SHORT rows = 8) {
    ::FreeConsole();
    EXPECT_TRUE(::AllocConsole());
    ::SetConsoleOutputCP(437);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE screen =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    if (columns > 0) {
        // The window first: it may never be wider than the screen's buffer.
        const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 24};
        EXPECT_TRUE(::SetConsoleWindowInfo(screen, TRUE, &window));
        EXPECT_TRUE(::SetConsoleScreenBufferSize(screen, COORD{columns, 300}));
    }
    std::wstring commandLine = L"\"" + PathFromUtf8(QUARVEL_CONVERT).wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    DWORD status = 255;
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    const std::wstring shown = ConsoleText(screen, rows);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen, &info);
    ::CloseHandle(screen);
    ::FreeConsole();
    return {status, shown, static_cast<std::size_t>(std::max<SHORT>(info.dwSize.X, 1))};
}

// A console whose code page is 437 shows "é" as itself, not as the two letters its UTF-8 bytes
// are in that code page.
TEST(ConsoleScreen, LettersBeyondAsciiReachAConsoleAsThemselves) {
    TempFolder folder("\u00DCn\u00EFc\u00F8d\u00E9");
    const std::wstring missing =
        PathFromUtf8(folder / "caf\u00E9 \u6728.scenario_structure_bsp").wstring();
    const auto [status, shown, columns] = RunOnAConsole(L"\"" + missing + L"\"");
    EXPECT_EQ(status, 1u);
    EXPECT_NE(shown.find(L"quarvel-convert: " + missing + L": "), std::wstring::npos)
        << Narrow(shown);
}

// --list on a console shows a name's control characters escaped, so that a tag cannot clear the
// console or fake a line.
TEST(ConsoleScreen, ListedNamesShowTheirControlCharacters) {
    TempFolder folder;
    fixture::Tag tag = fixture::SmallTriangleTag();
    tag.lightmaps[0].materials[0].path = "shaders\\x\x1B[2J\nfake";
    const std::string path = folder / "hostile.scenario_structure_bsp";
    fixture::WriteFile(path, fixture::BuildTagBytes(tag));
    const auto [status, shown, columns] =
        RunOnAConsole(L"--list \"" + PathFromUtf8(path).wstring() + L"\"");
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(shown.rfind(L"0_x\\x1B[2J\\nfake ", 0), 0u) << Narrow(shown);
}

// The console's rows in `shown`, `columns` wide, trailing spaces dropped and empty rows left out.
std::vector<std::wstring> Rows(const std::wstring& shown, std::size_t columns) {
    std::vector<std::wstring> rows;
    for (std::size_t start = 0; start < shown.size(); start += columns) {
        std::wstring row = shown.substr(start, columns);
        row.erase(row.find_last_not_of(L' ') + 1);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// The batch's progress line is redrawn in place and wiped before the next tag's output, which
// so starts a row of its own; no terminal command shows as text, and the last line counts the
// failed tag.
TEST(ConsoleScreen, TheProgressLineIsRedrawnInPlaceAndLeavesEachOutputItsRow) {
    TempFolder folder;
    std::wstring tags;
    for (const char* name : {"a.scenario_structure_bsp", "b.scenario_structure_bsp"}) {
        fixture::WriteFile(folder / name, fixture::BuildTagBytes(fixture::SmallTriangleTag()));
        tags += L" \"" + PathFromUtf8(folder / name).wstring() + L"\"";
    }
    tags += L" \"" + PathFromUtf8(folder / "missing.scenario_structure_bsp").wstring() + L"\"";
    const auto [status, shown, columns] = RunOnAConsole(L"-j 1 --list" + tags);
    EXPECT_EQ(status, 1u);
    const std::vector<std::wstring> rows = Rows(shown, columns);
    ASSERT_GE(rows.size(), 4u) << Narrow(shown);
    EXPECT_EQ(rows[0], L"0_stone_floor") << Narrow(shown);
    EXPECT_EQ(rows[1], L"0_stone_floor") << Narrow(shown);
    EXPECT_EQ(rows[2].rfind(L"quarvel-convert: ", 0), 0u) << Narrow(shown);
    EXPECT_EQ(rows.back(), L"quarvel-convert: 2 of 3 tags done, 1 failed") << Narrow(shown);
    EXPECT_EQ(shown.find(L"tags done"), shown.rfind(L"tags done")) << "a progress line is left";
    EXPECT_EQ(shown.find_first_of(L"\x1B\x2190"), std::wstring::npos) << Narrow(shown);
}

// /? on a console of 60 columns: the help wrapped to the console window's width, so each of
// its lines takes a row of its own.
TEST(ConsoleScreen, HelpIsWrappedToTheConsolesWidth) {
    const auto [status, shown, columns] = RunOnAConsole(L"/?", 60, 120);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(columns, 60u) << "the console kept another width";
    std::vector<std::wstring> lines;
    std::istringstream help(cli::HelpText(60));
    for (std::string line; std::getline(help, line);) {
        if (!line.empty()) lines.push_back(Widen(line));
    }
    EXPECT_EQ(Rows(shown, columns), lines) << Narrow(shown);
}

}  // namespace
}  // namespace quarvel
