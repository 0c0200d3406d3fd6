#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <random>

#include "errors/Errors.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/WideText.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// ReadFile and WriteFile take a 32-bit count.
constexpr DWORD kMaxTransferBytes = DWORD{1} << 30;
// A virus scanner or an indexer may hold the target for a moment; a sharing violation that
// outlasts this many tries, this far apart, is reported.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplacePauseMilliseconds = 25;
// UTF-16 units handed to WriteConsoleW at once.
constexpr std::size_t kConsoleChunk = 8192;
// Windows' own words for a folder where a file is wanted; the system has no message for it.
constexpr char kFolderInTheWay[] = "A folder is in the way";
constexpr char kFolderNotAFile[] = "This is a folder, not a file";
// Paths this long need the "\\?\" form, which the system passes on without the MAX_PATH
// limit of 260; CreateDirectoryW's limit lies 12 below it, and so does the cut here.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

// The system's message for an error code, in UTF-8, without its line end.
std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message = length > 0 ? Narrow(std::wstring_view(buffer, length)) : std::string();
    ::LocalFree(buffer);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    if (message.empty()) message = "system error " + std::to_string(error);
    return message;
}

[[noreturn]] void Fail(const std::string& path, DWORD error) {
    throw FileError(path, SystemMessage(error));
}

// The path for the wide API; text that is no valid UTF-8 cannot name a file.
std::wstring WidePath(const std::string& path) {
    if (path.empty() || !IsValidUtf8(path)) Fail(path, ERROR_INVALID_NAME);
    return LongPathForm(Widen(path));
}

// Closes the handle on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (IsOpen()) ::CloseHandle(handle_);
    }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Closes now; returns the error, 0 when the close succeeded.
    DWORD Close() {
        const DWORD result = ::CloseHandle(handle_) ? 0 : ::GetLastError();
        handle_ = INVALID_HANDLE_VALUE;
        return result;
    }

private:
    HANDLE handle_;
};

// 0 when every byte was written, otherwise the system's error.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kMaxTransferBytes));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

// What a path names, found through a handle that asks for no access at all, so that another
// program's sharing mode cannot stand in the way of the question.
enum class Kind { missing, folder, regularFile, pipeOrDevice };

struct Found {
    Kind kind;
    DWORD attributes;
};

Found Examine(const std::wstring& wide, const std::string& path) {
    Handle file(::CreateFileW(wide.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {Kind::missing, 0};
        // A named pipe whose every instance is busy is still a pipe.
        if (error == ERROR_PIPE_BUSY) return {Kind::pipeOrDevice, 0};
        Fail(path, error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {Kind::pipeOrDevice, 0};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information)) Fail(path, ::GetLastError());
    const DWORD attributes = information.dwFileAttributes;
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regularFile, attributes};
}

struct TemporaryFile {
    std::wstring path;
    Handle file;
};

// A new file beside the target. When the target exists but no file may be made beside it, the
// message says why the target, which could be written, is not replaced.
TemporaryFile CreateTemporaryBeside(const std::string& path, bool targetExists) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::wstring candidate =
            LongPathForm(TemporaryNameBeside(PathFromUtf8(path), random).wstring());
        HANDLE file = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return {std::move(candidate), Handle(file)};
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        if (targetExists && error == ERROR_ACCESS_DENIED) throw FileError(path, kFolderReadOnly);
        Fail(path, error);
    }
    Fail(path, ERROR_FILE_EXISTS);
}

// Moves the temporary file over the target, retrying while another program holds the target.
DWORD MoveOver(const std::wstring& temporary, const std::wstring& target) {
    DWORD error = 0;
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
        error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_LOCK_VIOLATION) {
            return error;
        }
        ::Sleep(kReplacePauseMilliseconds);
    }
    return error;
}

// Writes the bytes to a new file beside the target and flushes it; returns its path. Nothing is
// left behind when that fails.
std::wstring WriteTemporary(const std::string& path, std::string_view bytes, bool targetExists) {
    TemporaryFile temporary = CreateTemporaryBeside(path, targetExists);
    DWORD error = WriteAll(temporary.file.get(), bytes);
    if (error == 0 && !::FlushFileBuffers(temporary.file.get())) error = ::GetLastError();
    const DWORD closeError = temporary.file.Close();
    if (error == 0) error = closeError;
    if (error != 0) {
        ::DeleteFileW(temporary.path.c_str());
        Fail(path, error);
    }
    return std::move(temporary.path);
}

void WriteInPlace(const std::wstring& target, const std::string& path, std::string_view bytes) {
    Handle file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PIPE_BUSY) throw FileError(path, kNobodyReadsThePipe);
        Fail(path, error);
    }
    DWORD error = WriteAll(file.get(), bytes);
    const DWORD closeError = file.Close();
    if (error == 0) error = closeError;
    if (error != 0) Fail(path, error);
}

}  // namespace

std::wstring LongPathForm(std::wstring wide) {
    // "\\?\" and "\\.\" paths (devices, pipes) already go to the system as they stand.
    if (wide.size() < kLongPathFrom || wide.starts_with(L"\\\\?\\") ||
        wide.starts_with(L"\\\\.\\")) {
        return wide;
    }
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::uint8_t* FileBufferAllocator::allocate(std::size_t count) {
    return static_cast<std::uint8_t*>(::operator new(count));
}

void FileBufferAllocator::deallocate(std::uint8_t* bytes, std::size_t) noexcept {
    ::operator delete(bytes);
}

FileBuffer ReadWholeFile(const std::string& path, std::size_t zeroBytesAfter,
                         std::uint64_t largestSize) {
    const std::wstring wide = WidePath(path);
    // Backup semantics open a folder too, so that it gets the folder's message below.
    Handle file(::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) Fail(path, ::GetLastError());
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw FileError(path, kNotARegularFile);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information)) Fail(path, ::GetLastError());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileError(path, kFolderNotAFile);
    }

    // The size found now is what is read, as on POSIX systems.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) Fail(path, ::GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > largestSize) {
        throw FileTooLarge(path, static_cast<std::uint64_t>(size.QuadPart), largestSize);
    }
    const auto length = static_cast<std::size_t>(size.QuadPart);
    FileBuffer bytes(length + zeroBytesAfter);
    std::size_t used = 0;
    while (used < length) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(length - used, kMaxTransferBytes));
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + used, chunk, &got, nullptr)) {
            Fail(path, ::GetLastError());
        }
        if (got == 0) break;
        used += got;
    }
    bytes.resize(used + zeroBytesAfter);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end(), std::uint8_t{0});
    return bytes;
}

bool WritesInPlace(const std::string& path) {
    try {
        return Examine(WidePath(path), path).kind == Kind::pipeOrDevice;
    } catch (const FileError&) {
        return false;  // the save itself reports what is wrong with the path
    }
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    CommitStagedFile(StageFileContents(path, bytes));
}

StagedFile StageFileContents(const std::string& path, std::string_view bytes) {
    const std::wstring target = WidePath(path);
    const Found found = Examine(target, path);
    if (found.kind == Kind::folder) throw FileError(path, kFolderInTheWay);
    if (found.kind == Kind::pipeOrDevice) {
        WriteInPlace(target, path, bytes);
        return {path, ""};
    }
    // Moving over a read-only file would replace what its owner meant to keep.
    if (found.kind == Kind::regularFile && (found.attributes & FILE_ATTRIBUTE_READONLY)) {
        Fail(path, ERROR_ACCESS_DENIED);
    }
    return {path, Narrow(WriteTemporary(path, bytes, found.kind == Kind::regularFile))};
}

void CommitStagedFile(const StagedFile& staged) {
    if (staged.temporary.empty()) return;
    const std::wstring temporary = Widen(staged.temporary);
    const DWORD error = MoveOver(temporary, WidePath(staged.path));
    if (error != 0) {
        ::DeleteFileW(temporary.c_str());
        Fail(staged.path, error);
    }
}

void DiscardStagedFile(const StagedFile& staged) noexcept {
    try {
        if (!staged.temporary.empty()) ::DeleteFileW(Widen(staged.temporary).c_str());
    } catch (...) {
        // Out of memory for the name: the temporary file stays.
    }
}

void MakeFolder(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return;
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS) Fail(path, error);
    if (Examine(wide, path).kind != Kind::folder) throw FileError(path, kFileInTheWayOfAFolder);
}

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardOutputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int StandardOutputColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool WriteText(std::FILE* stream, std::string_view text) {
    if (std::fflush(stream) != 0) return false;
    const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
               std::fflush(stream) == 0;
    }
    const std::wstring wide = Widen(text);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        // Consoles take a limited amount at once; a cut never parts a surrogate pair.
        std::size_t chunk = std::min<std::size_t>(rest.size(), kConsoleChunk);
        if (chunk < rest.size() && rest[chunk - 1] >= 0xD800 && rest[chunk - 1] <= 0xDBFF) --chunk;
        DWORD written = 0;
        if (!::WriteConsoleW(console, rest.data(), static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0) {
            return false;
        }
        rest.remove_prefix(std::min<std::size_t>(written, rest.size()));
    }
    return true;
}

std::vector<std::string> ExpandWildcards(const std::string& argument) {
    if (argument.find_first_of("*?") == std::string::npos) return {argument};
    // The folder part stays as written, so that each match reads as the pattern did.
    const std::size_t cut = argument.find_last_of("\\/:");
    const std::string folder =
        cut == std::string::npos ? std::string() : argument.substr(0, cut + 1);
    std::vector<std::string> matches;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(WidePath(argument).c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return matches;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        matches.push_back(folder + Narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(matches.begin(), matches.end());
    return matches;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace quarvel
