#pragma once

#include <string>
#include <string_view>

namespace quarvel::cli {

// UTF-8 text made safe to show on a terminal: control characters (C0, DEL and C1) and bytes
// that are no valid UTF-8 become visible escapes (tab, newline and CR as \t, \n and \r, others
// as \xHH, C1 characters as \u00HH), so that text from a tag or a path can neither move the
// cursor, send the terminal a command nor fake a line of its own. Everything else, backslashes
// included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

// A tab-separated table made as safe: as EscapeControlCharacters, but tabs and newlines, the
// table's own breaks, stay (its fields hold none: they are written "\t" and "\n").
std::string EscapeTableText(std::string_view text);

}  // namespace quarvel::cli
