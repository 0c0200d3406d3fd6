#pragma once

#include <string>
#include <string_view>

namespace quarvel::cli {

// The width help is wrapped to when the terminal's is unknown or the help goes to a pipe or a
// file (and so to the manual page, which is made from it).
inline constexpr int kDefaultHelpColumns = 80;

// What --help (and /? on Windows) prints: the usage line, what the tool does, every option in
// plain words and the grammar of the numbers, wrapped so that no line takes more than
// `columns` - 1 columns (a Windows console moves to the next row once its last column is
// written, so a full row would leave an empty one after it). Options are named in the form
// the system's users type: "/?" is added on Windows.
std::string HelpText(int columns);

// The line after a usage error that says where to read more: "--help", or "/?" on Windows.
std::string UsageHint();

// `text` as lines of at most `columns` - 1 columns: words go on the current line while they
// fit, the first line starts after `firstIndent` columns already taken and the others are
// indented by `indent` spaces. A word longer than a line stands alone on its line. ASCII.
std::string WrapText(std::string_view text, int columns, int indent, int firstIndent);

}  // namespace quarvel::cli
