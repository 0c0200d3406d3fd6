// Prints design.js, the window's design table and the front-end table as the page reads them:
// run by node when the site is built, so that the page is made from the same tables as both
// windows.

#include <cstdio>
#include <string>

#include "design/Design.h"
#include "design/FrontEndTable.h"

int main() {
    const std::string script = "const quarvelDesign = " + quarvel::design::DesignJson() +
                               ";\nconst quarvelFrontEnd = " + quarvel::frontend::FrontEndJson() +
                               ";\n";
    return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
