#pragma once
// What the core needs from the operating system: reading a whole file, replacing a file safely,
// writing to a pipe or device, and the program's standard streams and arguments. Paths are
// UTF-8 everywhere in Quarvel; the Windows implementation turns them into UTF-16 at the API.
// Failures throw FileError naming the path as the caller gave it and the system's reason.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel {

// Storage for file contents: new elements are left uninitialised, because the read overwrites
// them at once, and large buffers sit on huge pages where the system offers them, which spares
// most page faults of a multi-megabyte read.
struct FileBufferAllocator {
    using value_type = std::uint8_t;
    template <class U>
    struct rebind {
        using other = FileBufferAllocator;
    };

    FileBufferAllocator() = default;
    std::uint8_t* allocate(std::size_t count);
    void deallocate(std::uint8_t* bytes, std::size_t count) noexcept;

    void construct(std::uint8_t* byte) noexcept { (void)byte; }
    void construct(std::uint8_t* byte, std::uint8_t value) noexcept { *byte = value; }
    friend bool operator==(const FileBufferAllocator&, const FileBufferAllocator&) = default;
};

using FileBuffer = std::vector<std::uint8_t, FileBufferAllocator>;

// The regular file at path, read once into a buffer of exactly its size plus `zeroBytesAfter`
// zero bytes. Folders, pipes and devices are refused without waiting on them; nothing is
// ever created. A file of more than `largestSize` bytes is refused with FileTooLarge before
// anything is read.
FileBuffer ReadWholeFile(const std::string& path, std::size_t zeroBytesAfter = 0,
                         std::uint64_t largestSize = UINT64_MAX);

// Makes the file at path hold exactly `bytes`. A regular file (or a missing one) is replaced
// whole: the bytes go to a new file in the same folder, are flushed to the disk and the new
// file then takes the old one's place, so that the old file is either replaced or left
// byte-identical and no temporary file remains. An existing file keeps its permission bits;
// as with every replacement its owner, extended attributes and hard links are not carried
// over. Symbolic links, in the names of the folders on the way as in the last name, are
// followed and stay links, but only where the kernel's fs.protected_symlinks rule would follow
// them: in a sticky folder that every user may write to (/tmp), a link that belongs neither to
// this user nor to the folder's owner is refused, whatever the system's own setting. A pipe or
// a device is written in place, opened without following a link and checked on the opened
// descriptor; a pipe that no program reads from is refused rather than waited on. The names of this
// program's open descriptors write to the descriptor itself, so "/dev/stdout" appends to a file
// opened for appending and reaches a pipe that the program already writes to.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The bytes of a file that is to be replaced together with others, all or none: written and
// flushed under a temporary name beside it (`temporary`), not yet in its place. A pipe, a
// device or a descriptor's name has no place to wait beside and takes the bytes at once
// (`temporary` is then empty).
struct StagedFile {
    std::string path;
    std::string temporary;
};

// The first half of ReplaceFileContents, with its rules and failures: the bytes wait beside
// the file. Nothing is left behind when it fails.
StagedFile StageFileContents(const std::string& path, std::string_view bytes);

// The staged bytes take their file's place (its path is walked again, by the same rules); the
// temporary file is removed when that fails.
void CommitStagedFile(const StagedFile& staged);

// Removes the staged bytes, leaving their file as it was.
void DiscardStagedFile(const StagedFile& staged) noexcept;

// Makes the folder at path unless a folder is there already: only its last name, the folders
// before it must exist; links on the way are followed as ReplaceFileContents follows them.
// The mode is 0777 less the umask.
void MakeFolder(const std::string& path);

// Whether ReplaceFileContents writes into what path names rather than replacing a file: a
// pipe, a device, or one of this program's open descriptors by name ("/dev/stdout",
// "/dev/fd/N"). Such a name is used as it stands, so it is given no file name extension.
bool WritesInPlace(const std::string& path);

// Standard output and error take bytes as they are (no "\n" to "\r\n" translation on Windows).
void UseBinaryStandardStreams();

// Whether standard output or standard error is shown on a terminal (a console on Windows).
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// How many columns wide the terminal (the console's window on Windows) that standard output
// shows on is, or 0 when standard output is no terminal or its width is unknown.
int StandardOutputColumns();

// Writes UTF-8 text to `stream` and flushes it; false when that failed. A pipe or a file gets
// the bytes unchanged; a Windows console gets the text as UTF-16 (WriteConsoleW), so that it
// shows the letters whatever its code page is.
bool WriteText(std::FILE* stream, std::string_view text);

// The files that a command-line argument names. Windows shells hand "*" and "?" to the program
// as they stand, so there an argument with them is a pattern for the files (not folders) of
// its folder, matched as the system matches names (FindFirstFileW), in name order; a pattern
// that matches nothing gives no file. Elsewhere the shell has expanded the arguments, so each
// names itself.
std::vector<std::string> ExpandWildcards(const std::string& argument);

// The program's arguments in UTF-8: argv itself on POSIX systems, the UTF-16 command line of
// the process on Windows (where argv holds the arguments in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

#ifdef _WIN32
// The path in the form the wide API takes at any length: one too long for MAX_PATH gets the
// "\\?\" prefix (or "\\?\UNC\" for a share) and is made absolute with backslashes only,
// since the system then passes it on as it stands; others are returned unchanged.
std::wstring LongPathForm(std::wstring path);
#endif

// A path from its UTF-8 text and back, whatever the narrow encoding of the system is.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace quarvel
