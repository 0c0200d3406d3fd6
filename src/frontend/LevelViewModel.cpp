/*
 * Builds a level's mesh, picking hierarchy and colours from a loaded tag, and turns gestures into
 * camera, pick and highlight changes. Open resets everything through Close, builds the mesh, then
 * frames and colours it; a tag that cannot be drawn leaves the view open with a text instead. Mesh
 * and colours carry version numbers that only count up, so a renderer can tell when its buffers
 * are out of date. The tag is held by pointer, not copied.
 */
#include "frontend/LevelViewModel.h"

#include <algorithm>
#include <exception>

#include "frontend/DefaultThreads.h"
#include "platform/FileSystem.h"
#include "platform/ForEachIndex.h"
#include "reports/FailureText.h"
#include "text/Names.h"

namespace quarvel {
namespace {

// Pages with triangles are checked side by side; a damaged tag's million empty pages cost
// nothing, as only pages with triangles are checked.
std::vector<PageVerdicts> CheckEveryPage(const UvLayoutSource& source, const LevelMesh& mesh,
                                         const UvPageChecker& check, std::string& failure) {
    // pageFirst has one entry more than there are pages: page p owns the triangles from
    // pageFirst[p] up to, but not including, pageFirst[p + 1].
    const std::size_t pages = mesh.pageFirst.size() - 1;
    std::vector<std::size_t> withTriangles;
    for (std::size_t p = 0; p < pages; ++p) {
        if (mesh.pageFirst[p + 1] > mesh.pageFirst[p]) withTriangles.push_back(p);
    }
    std::vector<PageVerdicts> verdicts(pages);
    // Both vectors get their full size before the workers start, and each worker writes only the
    // elements of its own page, so no lock is needed.
    std::vector<std::string> failures(withTriangles.size());
    const int workers = UvVerdictWorkers(source, DefaultThreadCount());
    ForEachIndex(withTriangles.size(), workers, [&](std::size_t n) {
        const auto page = static_cast<std::int32_t>(withTriangles[n]);
        try {
            verdicts[withTriangles[n]].triangles = UvTriangleVerdicts(check(source, page));
        } catch (const std::exception& error) {
            failures[n] = "Cannot check " + LightmapGroupName(page) + ": " + FailureReason(error);
        }
    });
    // Reports the failure of the lowest page, whichever worker failed first.
    for (const std::string& text : failures) {
        if (!text.empty()) {
            failure = text;
            break;
        }
    }
    return verdicts;
}

// Reads what the source already gathered, without running the page checker; pages without
// triangles get an entry too, so the index stays the page number.
std::vector<PageVerdicts> GatheredVerdicts(const UvLayoutSource& source, std::size_t pages) {
    std::vector<PageVerdicts> verdicts(pages);
    for (std::size_t p = 0; p < pages; ++p) {
        const auto page = static_cast<std::int32_t>(p);
        verdicts[p] = {UvGatheredTriangles(source, page), UvGatheredMedianDensity(source, page)};
    }
    return verdicts;
}

// With lightmaps of 3 and 2 materials, number 4 passes the first (first becomes 3) and finds
// materials[1] of the second. A number past the last material gives nullptr. The pointer refers
// into `set`.
const std::string* NameOf(const LightmapSet& set, std::uint32_t material) {
    // Materials are numbered lightmap after lightmap.
    std::uint32_t first = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        const auto count = static_cast<std::uint32_t>(lightmap.materials.size());
        if (material < first + count) return &lightmap.materials[material - first].displayName;
        first += count;
    }
    return nullptr;
}

}  // namespace

std::string Level3dTitle(const std::string& path) {
    std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    return name.empty() ? "Level 3D" : "Level 3D - " + name;
}

LevelViewModel::LevelViewModel(UvPageChecker check) : check_(std::move(check)) {}

void LevelViewModel::Open(const LoadedTag& tag, const std::string& path) {
    Close();
    // Set before any building, so IsOpen() is true even when only a text is shown.
    tag_ = &tag;
    title_ = Level3dTitle(path);
    if (tag.set.lightmapCount == 0) {
        text_ = kNoLightmapsText;
        return;
    }
    try {
        source_.emplace(tag.image, tag.set,
                        tag.set.lightmapCount <= kMostLevelPages ? DefaultThreadCount() : 1);
        mesh_ = BuildLevelMesh(*source_);
        if (mesh_->TriangleCount() == 0) {
            // Dropped so that Mesh() returns nullptr and the other methods treat the view as
            // having nothing to draw.
            mesh_.reset();
            text_ = kNoTrianglesText;
            return;
        }
        bvh_ = BuildTriangleBvh(mesh_->positions);
    } catch (const std::exception& error) {
        // Drops whatever was half built. Close also clears the tag and title, so both are set
        // again to keep the view open with the reason.
        Close();
        tag_ = &tag;
        title_ = Level3dTitle(path);
        text_ = "Cannot show this tag in 3D: " + FailureReason(error);
        return;
    }
    ++meshVersion_;
    FrameAll();
    Recolour();
}

void LevelViewModel::Close() {
    tag_ = nullptr;
    title_ = "Level 3D";
    text_.clear();
    mesh_.reset();
    // Counted up, not reset: a renderer that compares versions would otherwise take a later mesh
    // for the one it holds. The camera and viewport are not reset here.
    ++meshVersion_;
    bvh_ = TriangleBvh{};
    checked_.clear();
    source_.reset();
    colours_.clear();
    ++coloursVersion_;
    legend_.clear();
    modeText_.clear();
    mode_ = ColourMode::page;
    pointerText_.clear();
    highlight_ = SceneHighlight{};
}

bool LevelViewModel::Follow(const LoadedTag& tag, const std::string& path) {
    if (!IsOpen()) return false;
    try {
        Open(tag, path);
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void LevelViewModel::SetMode(ColourMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Recolour();
}

// Rebuilds colours, legend and mode text together for the current mode; needs the mesh, so Open
// calls it last.
void LevelViewModel::Recolour() {
    if (!mesh_) return;
    const std::size_t pages = mesh_->pageFirst.size() - 1;
    modeText_.clear();
    if (mode_ == ColourMode::uvCheck) {
        // The verdicts are kept until Close, so coming back to this mode does not check the pages
        // again.
        if (checked_.empty()) checked_ = CheckEveryPage(*source_, *mesh_, check_, modeText_);
        colours_ = CornerColours(mode_, *mesh_, checked_);
    } else if (mode_ == ColourMode::density) {
        colours_ = CornerColours(mode_, *mesh_, GatheredVerdicts(*source_, pages));
    } else {
        colours_ = CornerColours(mode_, *mesh_, {});
    }
    ++coloursVersion_;
    std::vector<const std::string*> names;
    if (mode_ == ColourMode::material) {
        // Only the legend's few materials are looked up.
        std::uint32_t most = 0;
        // The mesh stores a material per corner; the first of each three stands for the triangle.
        for (std::size_t c = 0; c < mesh_->materials.size(); c += 3) {
            most = std::max(most, mesh_->materials[c]);
        }
        // Indexed by material number. The set's total caps the size, and the loop below skips
        // numbers beyond it.
        names.assign(std::min<std::size_t>(most + 1, tag_->set.totalMaterialCount), nullptr);
        // Stops once kLegendNames + 1 materials have been looked up. A filled entry marks a
        // material already met, so its other triangles cost no search.
        for (std::size_t c = 0, named = 0; c < mesh_->materials.size() && named <= kLegendNames;
             c += 3) {
            const std::uint32_t material = mesh_->materials[c];
            if (material < names.size() && names[material] == nullptr) {
                names[material] = NameOf(tag_->set, material);
                ++named;
            }
        }
    }
    legend_ = Legend(mode_, *mesh_, names, checkerSize_);
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
    const auto byte = [](float share) { return static_cast<std::uint8_t>(share * 255 + 0.5f); };
    legend_.push_back(
        {{byte(kHighlightColour[0]), byte(kHighlightColour[1]), byte(kHighlightColour[2]), 255},
         "The chart under the pointer, or the culprit pair chosen"});
}

void LevelViewModel::Resize(int width, int height) {
    // A minimised window's 0 by 0 becomes 1 by 1, so no zero size reaches the projection.
    const Viewport size{std::max(width, 1), std::max(height, 1)};
    if (size.width == viewport_.width && size.height == viewport_.height) return;
    viewport_ = size;
    // A view framed and not moved since stays framed in its new shape.
    if (framed_) FrameAll();
}

void LevelViewModel::OrbitBy(double dx, double dy) {
    Orbit(camera_, dx, dy);
    // From here on Resize leaves the camera where the user put it.
    framed_ = false;
}

void LevelViewModel::PanBy(double dx, double dy) {
    Pan(camera_, viewport_, dx, dy);
    framed_ = false;
}

void LevelViewModel::WheelAt(double x, double y, int notches) {
    ZoomAt(camera_, viewport_, x, y, notches);
    framed_ = false;
}

void LevelViewModel::FrameAll() {
    if (!mesh_) return;
    // Qualified because the member Frame() hides the free function of that name.
    quarvel::Frame(camera_, viewport_, mesh_->bounds);
    framed_ = true;
}

void LevelViewModel::Walk(CameraKey key) {
    quarvel::Walk(camera_, key);
    framed_ = false;
}

// Casts a ray through the pixel and takes the first triangle it hits, then reads page, material
// and chart from the mesh.
std::optional<LevelPick> LevelViewModel::PickAt(double x, double y) const {
    if (!mesh_) return std::nullopt;
    const Ray ray = RayThrough(camera_, viewport_, x, y);
    const std::optional<RayHit> hit = FirstHit(bvh_, mesh_->positions, ray);
    if (!hit) return std::nullopt;
    LevelPick pick;
    pick.triangle = hit->triangle;
    pick.page = PageOfTriangle(*mesh_, hit->triangle);
    pick.material = mesh_->materials[3 * hit->triangle];
    const std::uint32_t chart = mesh_->charts[3 * hit->triangle];
    if (chart != kNoChartKey && pick.page >= 0) {
        // Chart keys run through the whole level: with a page base of 40, key 45 is the page's
        // chart 5. ChartKey does the reverse.
        pick.chart = chart - mesh_->pageChartBase[static_cast<std::size_t>(pick.page)];
    }
    for (std::size_t a = 0; a < 3; ++a) {
        pick.point[a] = ray.origin[a] + hit->distance * ray.direction[a];
    }
    return pick;
}

std::string LevelViewModel::PickText(const LevelPick& pick) const {
    const std::string* name = tag_ ? NameOf(tag_->set, pick.material) : nullptr;
    std::string text =
        (name ? *name : std::to_string(pick.material)) + " - " + LightmapGroupName(pick.page);
    if (pick.chart >= 0) text += " - chart " + std::to_string(pick.chart);
    return text;
}

bool LevelViewModel::PointAt(double x, double y) {
    const std::optional<LevelPick> pick = PickAt(x, y);
    if (!pick) return PointerLeft();
    pointerText_ = PickText(*pick);
    const SceneHighlight before = highlight_;
    // A fresh highlight also drops a chosen culprit pair, whereas PointerLeft clears only the
    // chart and leaves the pair standing.
    highlight_ = SceneHighlight{ChartKey(pick->page, pick->chart)};
    return before.chart != highlight_.chart || before.materialA != highlight_.materialA;
}

bool LevelViewModel::PointerLeft() {
    pointerText_.clear();
    const bool changed = highlight_.chart != kNoChartKey;
    highlight_.chart = kNoChartKey;
    return changed;
}

std::uint32_t LevelViewModel::ChartKey(std::int32_t page, std::int64_t chart) const {
    // A negative page or chart means none, as does a page the mesh lacks.
    if (!mesh_ || page < 0 || chart < 0 ||
        static_cast<std::size_t>(page) >= mesh_->pageChartBase.size()) {
        return kNoChartKey;
    }
    return mesh_->pageChartBase[static_cast<std::size_t>(page)] + static_cast<std::uint32_t>(chart);
}

LevelViewBytes LevelViewModel::HeldBytes() const {
    const auto bytes = [](const auto& v) {
        // Capacity, not size, since reserved memory is held too.
        return static_cast<std::uint64_t>(v.capacity() * sizeof(v[0]));
    };
    LevelViewBytes held;
    if (mesh_) {
        held.drawn = bytes(mesh_->positions) + bytes(mesh_->normals) + bytes(mesh_->uvs) +
                     bytes(mesh_->materials) + bytes(mesh_->charts) + bytes(colours_);
        held.kept = bytes(mesh_->pageFirst) + bytes(mesh_->pageChartBase);
    }
    held.kept += bytes(bvh_.nodes) + bytes(bvh_.order);
    if (source_) held.kept += UvSourceBytes(*source_);
    for (const PageVerdicts& page : checked_) held.kept += sizeof page + bytes(page.triangles);
    return held;
}

SceneFrame LevelViewModel::Frame() const {
    SceneFrame frame;
    frame.mesh = Mesh();
    frame.meshVersion = meshVersion_;
    frame.colours = &colours_;
    frame.coloursVersion = coloursVersion_;
    frame.viewProjection = Matrix();
    frame.viewport = viewport_;
    const Vec3 forward = ForwardOf(camera_);
    frame.towardsEye = {-forward[0], -forward[1], -forward[2]};
    frame.highlight = highlight_;
    frame.checker = Checker();
    frame.checkerSize = checkerSize_;
    return frame;
}

void LevelViewModel::HighlightUvChart(std::int32_t page, std::int64_t chart) {
    highlight_ = SceneHighlight{ChartKey(page, chart)};
}

void LevelViewModel::ShowMaterials(std::int32_t page, std::uint32_t materialA,
                                   std::uint32_t materialB) {
    // Applies to both materials on every page, while the box below takes in only this page's
    // triangles.
    highlight_ = SceneHighlight{kNoChartKey, materialA, materialB};
    if (!mesh_ || page < 0 || static_cast<std::size_t>(page) + 1 >= mesh_->pageFirst.size()) return;
    Bounds box;
    const auto& p = mesh_->positions;
    for (std::uint32_t t = mesh_->pageFirst[static_cast<std::size_t>(page)];
         t < mesh_->pageFirst[static_cast<std::size_t>(page) + 1]; ++t) {
        const std::uint32_t material = mesh_->materials[3 * std::size_t{t}];
        if (material != materialA && material != materialB) continue;
        // Nine coordinates a triangle, three a corner: triangle 2 has its corners at 18, 21 and
        // 24.
        for (std::size_t c = 9 * std::size_t{t}; c < 9 * std::size_t{t} + 9; c += 3) {
            Include(box, p.data() + c);
        }
    }
    const double levelRadius = camera_.levelRadius;
    quarvel::Frame(camera_, viewport_, box);
    // Left true, it would make the next Resize frame the whole level and lose this close-up.
    framed_ = false;
    // The clipping planes and steps keep to the level's size.
    camera_.levelRadius = levelRadius;
}

}  // namespace quarvel
