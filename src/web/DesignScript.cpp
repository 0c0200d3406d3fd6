// Prints design.js, the window's design table as the page reads it: run by node when the site
// is built, so that the page lays itself out from the same table as both windows.

#include <cstdio>
#include <string>

#include "frontend/Design.h"

int main() {
    const std::string script = "const quarvelDesign = " + quarvel::design::DesignJson() + ";\n";
    return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
