#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/UvPageModel.h"
#include "scene/LevelMesh.h"
#include "scene/OrbitCamera.h"
#include "scene/SceneColours.h"
#include "scene/SceneFrame.h"
#include "scene/TriangleBvh.h"

namespace quarvel {

// What the level's 3D view shows and does, written once for every front end: the tag's
// lightmap triangles and their colours per mode, the camera and its gestures, what lies under
// the pointer, the highlight, and the texts. A front end hands on gestures in pixels of its
// view (from the top left) and draws Mesh() with Colours() through Matrix() and Highlight().

// "Level 3D - hall.scenario_structure_bsp".
std::string Level3dTitle(const std::string& path);

inline constexpr const char* kNoTrianglesText = "The tag's lightmaps hold no triangles.";

// What lies under a point of the view.
struct LevelPick {
    std::size_t triangle = 0;
    std::int32_t page = -1;
    std::int64_t chart = -1;  // the page's chart, -1 without texture lines
    std::uint32_t material = 0;
    Vec3 point{};
};

// What a view holds: the buffers it draws (the mesh and its colours) and all else it keeps for
// them (the picking hierarchy, the UV check's preparation and verdicts).
struct LevelViewBytes {
    std::uint64_t drawn = 0;
    std::uint64_t kept = 0;
};

class LevelViewModel {
public:
    explicit LevelViewModel(UvPageChecker check = DefaultUvPageChecker());

    // Opens on the tag, the whole level in view, coloured by page. The tag must stay alive
    // until Close or the next Open or Follow.
    void Open(const LoadedTag& tag, const std::string& path);
    void Close();
    bool IsOpen() const { return tag_ != nullptr; }
    const LoadedTag* Tag() const { return tag_; }
    // Another tag was opened in the main window: an open view follows it (true).
    bool Follow(const LoadedTag& tag, const std::string& path);

    const std::string& Title() const { return title_; }
    // What stands in place of the view: kNoLightmapsText, kNoTrianglesText or why the tag
    // cannot be shown; empty when Mesh() is drawn.
    const std::string& Text() const { return text_; }
    // The triangles to draw, nullptr when there are none. Changes only on Open.
    const LevelMesh* Mesh() const { return mesh_ ? &*mesh_ : nullptr; }
    std::uint64_t MeshVersion() const { return meshVersion_; }

    ColourMode Mode() const { return mode_; }
    void SetMode(ColourMode mode);
    // One RGBA colour a corner for the mode; ColoursVersion counts their changes.
    const std::vector<std::uint32_t>& Colours() const { return colours_; }
    std::uint64_t ColoursVersion() const { return coloursVersion_; }
    const std::vector<LegendEntry>& LegendEntries() const { return legend_; }
    // The texel checker's grid R (the UV check's page size); the checker is drawn from each
    // corner's texture coordinates by the front end's shader, Checker() telling it to.
    int CheckerSize() const { return checkerSize_; }
    bool Checker() const { return mode_ == ColourMode::checker; }
    // "Cannot check Lightmap_3: reason" after the UV check mode met a page it could not check.
    const std::string& ModeText() const { return modeText_; }

    // The view's size in pixels; a view framed and not moved since is framed again.
    void Resize(int width, int height);
    const Viewport& View() const { return viewport_; }
    const OrbitCamera& Camera() const { return camera_; }
    Mat4 Matrix() const { return ViewProjection(camera_, viewport_); }
    // Drags by pixels: orbit (a plain drag) or pan (Shift or the middle button).
    void OrbitBy(double dx, double dy);
    void PanBy(double dx, double dy);
    void WheelAt(double x, double y, int notches);
    // Double click or Home.
    void FrameAll();
    void Walk(CameraKey key);

    std::optional<LevelPick> PickAt(double x, double y) const;
    // The pointer at a pixel: its material, page and chart in PointerText(), its chart
    // highlighted. Returns whether the highlight changed.
    bool PointAt(double x, double y);
    bool PointerLeft();
    // "0_stone_floor - Lightmap_2 - chart 5"; empty where nothing lies.
    const std::string& PointerText() const { return pointerText_; }
    std::string PickText(const LevelPick& pick) const;

    const SceneHighlight& Highlight() const { return highlight_; }
    LevelViewBytes HeldBytes() const;
    // What a renderer draws now; its pointers stay valid until the next Open or Close.
    SceneFrame Frame() const;
    // The UV window's pointer is on this chart of this page (-1: on none).
    void HighlightUvChart(std::int32_t page, std::int64_t chart);
    // A culprit pair was chosen: both materials brighter and framed, on that page only when
    // they lie on other pages too.
    void ShowMaterials(std::int32_t page, std::uint32_t materialA, std::uint32_t materialB);

private:
    void Recolour();
    std::uint32_t ChartKey(std::int32_t page, std::int64_t chart) const;

    UvPageChecker check_;
    const LoadedTag* tag_ = nullptr;
    std::string title_ = "Level 3D";
    std::string text_;
    std::optional<UvLayoutSource> source_;
    std::optional<LevelMesh> mesh_;
    TriangleBvh bvh_;
    std::uint64_t meshVersion_ = 0;
    ColourMode mode_ = ColourMode::page;
    std::vector<PageVerdicts> checked_;  // the UV check's verdicts, made on first need
    std::vector<std::uint32_t> colours_;
    std::uint64_t coloursVersion_ = 0;
    std::vector<LegendEntry> legend_;
    std::string modeText_;
    int checkerSize_ = kDefaultUvSize;
    Viewport viewport_{640, 480};
    OrbitCamera camera_;
    bool framed_ = false;  // the whole level framed, the camera not moved since
    std::string pointerText_;
    SceneHighlight highlight_;
};

}  // namespace quarvel
