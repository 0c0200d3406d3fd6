#pragma once

#include <string>
#include <vector>

namespace quarvel {

// What the window's command line asks for before any window is made: --version, --help and
// -h are answered on standard output; anything else (a tag, Qt's own options) goes on to the
// window. After "--" every argument is a name, so a tag called "--help" can still be opened.
enum class CommandLineRequest { openWindow, showVersion, showHelp };

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

// "quarvel 1.2.3", the line --version prints.
std::string VersionText();
// The usage and what the window does with a tag, for --help.
std::string HelpText();

// Why no window could be made, for a program that has no display to show it on.
std::string NoDisplayText(const char* display, const char* waylandDisplay);

}  // namespace quarvel
