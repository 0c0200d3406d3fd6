#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quarvel {

// Every failure the core reports derives from this; what() is the reason alone, without the
// file's path, so that each caller can name the file the way its user sees it.
class QuarvelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reader touched a byte before the file or beyond the zero after it, or no tag is loaded.
class ReadError : public QuarvelError {
public:
    explicit ReadError(double offset);
    double offset() const { return offset_; }

private:
    double offset_;
};

// A file could not be opened, read or written; reason() is the system's explanation.
class FileError : public QuarvelError {
public:
    FileError(std::string path, const std::string& reason);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file larger than its reader takes, found before anything is read.
class FileTooLarge : public FileError {
public:
    FileTooLarge(std::string path, std::uint64_t size, std::uint64_t largest);
    std::uint64_t size() const { return size_; }
    std::uint64_t largest() const { return largest_; }

private:
    std::uint64_t size_;
    std::uint64_t largest_;
};

// A tag whose counts, sizes or offsets lie outside what can be loaded or converted.
class TagRefused : public QuarvelError {
public:
    using QuarvelError::QuarvelError;
};

// What the user reads first when a file's contents are refused (a TagRefused or a ReadError),
// before the detail: a refused file is more often no tag at all than a damaged one, and the
// detail alone ("the lightmap count (offset 324) is ...") does not say so.
inline constexpr char kNotATagText[] =
    "this file does not look like a structure BSP tag, or it is damaged";

// A whole byte offset or count as decimal digits, for messages.
std::string WholeNumberText(double value);

// A count and its noun, for messages: "1 line", "12 lines".
std::string Counted(std::uint64_t count, const char* singular, const char* plural);

}  // namespace quarvel
