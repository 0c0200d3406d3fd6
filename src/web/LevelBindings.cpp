// The 3D view's entry points for the worker (level-glue.js): the gestures go to the shared
// view model, and the page draws the buffers it made. The UV view's links and its culprit list
// are here too, since they join the two views.

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "frontend/WindowCommands.h"
#include "web/WebSession.h"

namespace {

EM_JS(void, PostLevelShown, (int opened),
      { postToPage({event : "level3dShown", opened : Boolean(opened)}); });

class PostedLevel final : public quarvel::Level3dPresenter {
public:
    void ShowLevel3d(quarvel::LevelViewModel&) override { PostLevelShown(1); }
    void RedrawLevel3d(quarvel::LevelViewModel&) override { PostLevelShown(0); }
};

enum Gesture { kOrbit, kPan, kWheel, kFrame, kWalk, kPoint, kLeave };

std::string Hex(const quarvel::UvRgba& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour[0], colour[1], colour[2]);
    return text;
}

}  // namespace

// What the worker holds for the view: the session's commands, the window that posts its
// redraws, and the last reply.
struct QuarvelLevel {
    quarvel::WindowCommands* commands = nullptr;
    PostedLevel presenter;
    std::string reply;
    quarvel::LevelViewModel& View() { return commands->LevelView(); }
};

extern "C" {

EMSCRIPTEN_KEEPALIVE QuarvelLevel* quarvel_level_new(quarvel::WebSession* session) {
    auto* level = new QuarvelLevel;
    level->commands = &session->Commands();
    level->commands->SetLevel3dPresenter(level->presenter);
    return level;
}

// View > Level 3D...
EMSCRIPTEN_KEEPALIVE void quarvel_level_open(QuarvelLevel* level) {
    level->commands->ViewLevel3d();
}

EMSCRIPTEN_KEEPALIVE void quarvel_level_close(QuarvelLevel* level) {
    level->View().Close();
}

EMSCRIPTEN_KEEPALIVE void quarvel_level_resize(QuarvelLevel* level, int width, int height) {
    level->View().Resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void quarvel_level_mode(QuarvelLevel* level, int mode) {
    if (mode >= 0 && mode < static_cast<int>(std::size(quarvel::kColourModes))) {
        level->View().SetMode(quarvel::kColourModes[mode]);
    }
}

// A gesture in pixels of the canvas from its top left: drags by (x, y), the wheel's notches
// and a walk's key (CameraKey's order) in `n`.
EMSCRIPTEN_KEEPALIVE void quarvel_level_gesture(QuarvelLevel* level, int gesture, double x,
                                                double y, int n) {
    quarvel::LevelViewModel& view = level->View();
    switch (gesture) {
        case kOrbit:
            view.OrbitBy(x, y);
            break;
        case kPan:
            view.PanBy(x, y);
            break;
        case kWheel:
            view.WheelAt(x, y, n);
            break;
        case kFrame:
            view.FrameAll();
            break;
        case kWalk:
            if (n >= 0 && n <= static_cast<int>(quarvel::CameraKey::up)) {
                view.Walk(static_cast<quarvel::CameraKey>(n));
            }
            break;
        case kPoint:
            view.PointAt(x, y);
            break;
        case kLeave:
            view.PointerLeft();
            break;
        default:
            break;
    }
}

// A click: the picked page shown in the UV view with its chart highlighted; 1 when something
// lay under the pointer.
EMSCRIPTEN_KEEPALIVE int quarvel_level_click(QuarvelLevel* level, double x, double y) {
    const auto pick = level->View().PickAt(x, y);
    if (pick) level->commands->ShowPickOnUvPage(*pick);
    return pick ? 1 : 0;
}

// The frame as the reply, its fields ended by zero bytes: the numbers (the matrix, the
// direction towards the eye, the highlight's chart and materials, the checker and its size,
// the buffers' versions, the mode, the viewport), the title, the text in place of the view,
// the pointer's text, the mode's text, then a "#rrggbb text" per legend entry.
EMSCRIPTEN_KEEPALIVE void quarvel_level_state(QuarvelLevel* level) {
    const quarvel::LevelViewModel& view = level->View();
    const quarvel::SceneFrame frame = view.Frame();
    std::string numbers;
    const auto add = [&numbers](double number) { numbers += std::to_string(number) + " "; };
    for (const float cell : frame.viewProjection) add(cell);
    for (const double part : frame.towardsEye) add(part);
    add(frame.highlight.chart);
    add(frame.highlight.materialA);
    add(frame.highlight.materialB);
    add(frame.checker ? 1 : 0);
    add(frame.checkerSize);
    add(static_cast<double>(frame.meshVersion));
    add(static_cast<double>(frame.coloursVersion));
    add(static_cast<int>(view.Mode()));
    add(frame.mesh ? static_cast<double>(frame.mesh->TriangleCount()) : 0);
    std::string& reply = level->reply;
    reply = numbers;
    for (const std::string* text :
         {&view.Title(), &view.Text(), &view.PointerText(), &view.ModeText()}) {
        reply += '\0';
        reply += *text;
    }
    for (const quarvel::LegendEntry& entry : view.LegendEntries()) {
        reply += '\0';
        reply += Hex(entry.colour) + " " + entry.text;
    }
    reply += '\0';
}

// A buffer the page draws, in LevelMesh's order (positions, normals, uvs, materials, charts)
// and the colours last; nullptr and 0 bytes when the view shows none.
EMSCRIPTEN_KEEPALIVE const void* quarvel_level_buffer(QuarvelLevel* level, int which) {
    const quarvel::LevelMesh* mesh = level->View().Mesh();
    if (!mesh) return nullptr;
    switch (which) {
        case 0:
            return mesh->positions.data();
        case 1:
            return mesh->normals.data();
        case 2:
            return mesh->uvs.data();
        case 3:
            return mesh->materials.data();
        case 4:
            return mesh->charts.data();
        default:
            return level->View().Colours().data();
    }
}

EMSCRIPTEN_KEEPALIVE double quarvel_level_buffer_bytes(QuarvelLevel* level, int which) {
    const quarvel::LevelMesh* mesh = level->View().Mesh();
    if (!mesh) return 0;
    switch (which) {
        case 0:
            return 4.0 * mesh->positions.size();
        case 1:
            return 4.0 * mesh->normals.size();
        case 2:
            return 4.0 * mesh->uvs.size();
        case 3:
            return 4.0 * mesh->materials.size();
        case 4:
            return 4.0 * mesh->charts.size();
        default:
            return 4.0 * level->View().Colours().size();
    }
}

// The UV view's pointer moved: its chart is highlighted in 3D.
EMSCRIPTEN_KEEPALIVE void quarvel_level_uv_pointer_moved(QuarvelLevel* level) {
    level->commands->UvPointerMoved();
}

// The UV page's culprits as the reply, a text each ended by a zero byte.
EMSCRIPTEN_KEEPALIVE void quarvel_uv_culprits(QuarvelLevel* level) {
    level->reply.clear();
    for (const quarvel::UvMaterialPair& pair : level->commands->UvPages().Culprits()) {
        level->reply += quarvel::UvPageModel::CulpritText(pair);
        level->reply += '\0';
    }
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_choose_culprit(QuarvelLevel* level, int index) {
    if (index >= 0) level->commands->ChooseUvCulprit(static_cast<std::size_t>(index));
}

EMSCRIPTEN_KEEPALIVE const char* quarvel_level_reply(QuarvelLevel* level) {
    return level->reply.data();
}

EMSCRIPTEN_KEEPALIVE double quarvel_level_reply_length(QuarvelLevel* level) {
    return static_cast<double>(level->reply.size());
}

}  // extern "C"
