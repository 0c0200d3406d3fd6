#pragma once
// Pieces that the POSIX and the Win32 implementation of FileSystem.h share; no OS header.

#include <filesystem>
#include <random>
#include <string>

namespace quarvel::platform {

// Tries at creating a temporary file before giving up on finding a free name.
inline constexpr int kTemporaryNameAttempts = 100;

// Reason texts that are the same on every system.
inline constexpr char kFolderReadOnly[] =
    "the file cannot be replaced safely because its folder is read-only";
inline constexpr char kNobodyReadsThePipe[] = "no program is reading from this pipe";
inline constexpr char kNotARegularFile[] = "not a regular file";
inline constexpr char kFileInTheWayOfAFolder[] = "a file of this name is in the way of the folder";
inline constexpr char kChangedWhileSaving[] =
    "another file took this one's place while it was being saved";

// A random name for a temporary file beside `target`: ".NAME.XXXXXX.tmp". std::filesystem has
// no exclusive create, so each implementation creates the file under this name with its own
// "fail if it exists" flag and draws another name when it does.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target,
                                          std::mt19937& random);

}  // namespace quarvel::platform
