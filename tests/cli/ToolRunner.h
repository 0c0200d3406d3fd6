#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixture/SystemReasons.h"
#include "fixture/TempFolder.h"
#include "platform/FileSystem.h"

namespace quarvel::testing {

// The line after a usage error: it names the help in the form the system's users type.
#ifdef _WIN32
inline constexpr char kUsageHint[] = "Try 'quarvel-convert /?' for more information.\n";
#else
inline constexpr char kUsageHint[] = "Try 'quarvel-convert --help' for more information.\n";
#endif

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The tests' own fresh folders and file reader.
using fixture::FileContents;
using fixture::TempFolder;

#ifdef _WIN32

// One argument quoted so that the child's CommandLineToArgvW gives it back unchanged.
inline std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote is escaped.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

// Runs a command line in `workingFolder` (this program's own when empty), standard output and
// error captured in files of `folder`, no standard input.
inline ToolRun RunCommandLine(std::wstring commandLine, const std::filesystem::path& folder,
                              const std::filesystem::path& workingFolder = {}) {
    const auto outPath = folder / "stdout.txt";
    const auto errPath = folder / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto create = [&](const std::filesystem::path& path) {
        return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE out = create(outPath);
    HANDLE err = create(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ToolRun run;
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                         &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        ::GetExitCodeProcess(process.hProcess, &status);
        run.status = static_cast<int>(status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
    run.out = FileContents(outPath);
    run.err = FileContents(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// Runs the converter (`program`, the build's own unless given) with these arguments (UTF-8,
// handed over as a UTF-16 command line), standard output and error captured in files of
// `folder`, no standard input.
inline ToolRun RunConverter(const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder,
                            const std::string& program = QUARVEL_CONVERT) {
    std::wstring commandLine = QuotedArgument(PathFromUtf8(program).wstring());
    for (const auto& argument : arguments) {
        commandLine += L' ';
        commandLine += QuotedArgument(PathFromUtf8(argument).wstring());
    }
    return RunCommandLine(std::move(commandLine), folder);
}

#else

// Runs the converter (`program`, the build's own unless given) with these arguments, standard
// output and error captured in files of `folder`, standard input closed.
inline ToolRun RunConverter(const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder,
                            const std::string& program = QUARVEL_CONVERT) {
    const auto outPath = folder / "stdout.txt";
    const auto errPath = folder / "stderr.txt";
    std::vector<const char*> argv{program.c_str()};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::close(STDIN_FILENO);
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = FileContents(outPath);
    run.err = FileContents(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// A copy of the converter in `folder`, for a test that runs it as another user (nobody, see
// fixture/WithoutRootPowers.h): a clone in a folder that only its owner may enter (/root, a
// `mktemp -d` folder) has its build there too, out of that user's reach.
inline std::string ConverterCopyIn(const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / "quarvel-convert";
    std::filesystem::copy_file(QUARVEL_CONVERT, copy);
    std::filesystem::permissions(
        copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
    return copy.string();
}

#endif

}  // namespace quarvel::testing
