// Prints design.js, the window's design table and the front-end table as the page reads them,
// and the 3D view's shaders and colours: run by node when the site is built, so that the page
// is made from the same tables and draws as both windows.

#include <cstdio>
#include <string>

#include "design/Design.h"
#include "design/FrontEndTable.h"
#include "frontend/LevelViewModel.h"
#include "glview/SceneRenderer.h"
#include "glview/SceneShaders.h"

namespace {

std::string JsonNumbers(std::initializer_list<float> numbers) {
    std::string text = "[";
    for (const float number : numbers)
        text += (text.size() > 1 ? "," : "") + std::to_string(number);
    return text + "]";
}

// The level's shaders in WebGL 2's dialect and the constants they are drawn with.
std::string SceneJson() {
    using namespace quarvel;
    const std::string header = ShaderHeader(GlDialect::es30);
    std::string modes;
    for (const ColourMode mode : kColourModes) {
        modes += (modes.empty() ? "" : ",") + design::JsonString(ColourModeLabel(mode));
    }
    return "{\"modes\":[" + modes +
           "],\"vertexShader\":" + design::JsonString((header + kLevelVertexShader).c_str()) +
           ",\"fragmentShader\":" + design::JsonString((header + kLevelFragmentShader).c_str()) +
           ",\"highlightColour\":" +
           JsonNumbers({kHighlightColour[0], kHighlightColour[1], kHighlightColour[2]}) +
           ",\"highlightMix\":" + std::to_string(kHighlightMix) +
           ",\"checkerDark\":" + std::to_string(kCheckerDark) +
           ",\"ambient\":" + std::to_string(kAmbient) + ",\"background\":" +
           JsonNumbers({kSceneBackground[0], kSceneBackground[1], kSceneBackground[2]}) + "}";
}

}  // namespace

int main() {
    const std::string script = "const quarvelDesign = " + quarvel::design::DesignJson() +
                               ";\nconst quarvelFrontEnd = " + quarvel::frontend::FrontEndJson() +
                               ";\nconst quarvelScene = " + SceneJson() + ";\n";
    return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
