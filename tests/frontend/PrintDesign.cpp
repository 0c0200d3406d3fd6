// quarvel-design: prints the window's design table, as JSON (the default) or, with --shell, as
// assignments for a script to eval. The window scripts and the web page read it from here.

#include <cstdio>
#include <cstring>
#include <string>

#include "design/Design.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    const bool shell = argc > 1 && std::strcmp(argv[1], "--shell") == 0;
    if (argc > 2 || (argc == 2 && !shell && std::strcmp(argv[1], "--json") != 0)) {
        std::fputs("usage: quarvel-design [--json | --shell]\n", stderr);
        return 2;
    }
    const std::string text = shell ? quarvel::design::DesignShell() : quarvel::design::DesignJson();
    // Bytes as they are: Windows adds no carriage returns for a script to strip.
    quarvel::UseBinaryStandardStreams();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
