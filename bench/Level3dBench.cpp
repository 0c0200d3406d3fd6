// The level's 3D view: opening a tag in it, drawing a frame at 1280 x 800 on the OpenGL that
// the display offers (Mesa's llvmpipe under Xvfb for bench/README.md), and a pick, on the
// generated real-sized level and on a tag of a million triangles. Run under a display:
//     xvfb-run -s '-screen 0 1280x800x24' taskset -c 0-2 build/bin/quarvel_level3d_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"
#include "frontend/LevelViewModel.h"
#include "glview/SceneRenderer.h"
#include "loader/LoadedTag.h"
#include "loader/TagLayout.h"
#include "readers/TagImage.h"

namespace quarvel {
namespace {

constexpr int kWidth = 1280, kHeight = 800;

LoadedTag Load(const fixture::Tag& tag) {
    NoNames names;
    return LoadTagFromImage(fixture::BuildTagImage(tag), names);
}

// A file of zeros whose count at `offset` claims `count` (lightmaps at 324; with one lightmap,
// materials in its record), as the hostile-count tests make them.
LoadedTag Claiming(bool materials, std::uint32_t count) {
    std::vector<std::uint8_t> bytes(400, 0);
    std::size_t offset = 324;
    if (materials) {
        fixture::PutUInt32BE(bytes, 324, 1);
        offset =
            static_cast<std::size_t>(WalkTagLayout(MakeTagImage(bytes)).lightmapBlockOffset) + 20;
        bytes.resize(std::max(bytes.size(), offset + 4), 0);
    }
    fixture::PutUInt32BE(bytes, offset, count);
    NoNames names;
    return LoadTagFromImage(MakeTagImage(bytes), names);
}

// The level's surfaces at 50 times the real-sized level, a little more than a triangle a
// vertex, without the other structures a level of that size would claim (their sizes pass
// 32 bits, and the walk passes over them unread).
fixture::Tag MillionTriangleLevel() {
    fixture::Tag tag = fixture::LevelTag(1050000, 24);
    tag.leadingItemLength = 0;
    tag.itemLengths.clear();
    tag.subBlockCounts = {};
    tag.count252 = tag.count288 = tag.count300 = 0;
    return tag;
}

// 0 the real-sized level (as bench/end-to-end writes it), 1 a million triangles, 2 and 3 the
// damaged tags claiming a million lightmaps and four million materials.
const LoadedTag& TagNumbered(std::int64_t which) {
    static const LoadedTag level = Load(fixture::LevelTag(20413));
    static const LoadedTag million = Load(MillionTriangleLevel());
    static const LoadedTag pages = Claiming(false, 1000000);
    static const LoadedTag materials = Claiming(true, 4000000);
    const LoadedTag* tags[] = {&level, &million, &pages, &materials};
    return *tags[which];
}

// One context with a framebuffer of 1280 x 800, colour and depth, current for the whole run,
// and the one view model its renderer draws (a renderer follows one model's buffer versions).
struct Gl {
    LevelViewModel view;
    QOpenGLContext context;
    QOffscreenSurface surface;
    unsigned framebuffer = 0;
    unsigned renderbuffers[2] = {};
    std::unique_ptr<SceneRenderer> renderer;
};
void MakeGl(Gl& g) {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    g.context.setFormat(format);
    if (!g.context.create()) return;
    g.surface.setFormat(g.context.format());
    g.surface.create();
    if (!g.context.makeCurrent(&g.surface)) return;
    QOpenGLExtraFunctions& f = *g.context.extraFunctions();
    f.glGenRenderbuffers(2, g.renderbuffers);
    f.glBindRenderbuffer(GL_RENDERBUFFER, g.renderbuffers[0]);
    f.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    f.glBindRenderbuffer(GL_RENDERBUFFER, g.renderbuffers[1]);
    f.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    f.glGenFramebuffers(1, &g.framebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                g.renderbuffers[0]);
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                g.renderbuffers[1]);
    QOpenGLContext* context = &g.context;
    g.renderer = std::make_unique<SceneRenderer>(
        [context](const char* name) {
            return reinterpret_cast<void*>(context->getProcAddress(name));
        },
        GlDialect::desktop33);
}

std::size_t TriangleCount(const LoadedTag& tag) {
    LevelViewModel view;
    view.Open(tag, "count");
    return view.Mesh() ? view.Mesh()->TriangleCount() : 0;
}

// Open as the window does it: the model opens the tag, then the first frame uploads its buffers
// and draws (each Open makes new buffer versions, so each first frame uploads again).
void OpenInView(benchmark::State& state, Gl* gl, std::int64_t which) {
    const LoadedTag& tag = TagNumbered(which);
    const bool draws = gl->renderer && gl->renderer->Ready();
    LevelViewModel& view = gl->view;
    view.Resize(kWidth, kHeight);
    for (auto _ : state) {
        view.Open(tag, "bench.scenario_structure_bsp");
        if (draws) {
            gl->renderer->Draw(view.Frame());
            gl->context.extraFunctions()->glFinish();
        }
    }
    // The UV check's verdicts are held too on the level; the million random triangles, each
    // across half its page, would take the check minutes.
    if (which == 0) view.SetMode(ColourMode::uvCheck);
    const LevelViewBytes held = view.HeldBytes();
    state.counters["drawn MB"] = static_cast<double>(held.drawn) / 1e6;
    state.counters["kept MB"] = static_cast<double>(held.kept) / 1e6;
    state.SetLabel(std::to_string(TriangleCount(tag)) + " triangles" +
                   (draws ? "" : ", no OpenGL"));
}

void DrawFrame(benchmark::State& state, Gl* gl, std::int64_t which) {
    if (!gl->renderer || !gl->renderer->Ready()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    LevelViewModel& view = gl->view;
    view.Resize(kWidth, kHeight);
    view.Open(TagNumbered(which), "bench.scenario_structure_bsp");
    QOpenGLExtraFunctions& f = *gl->context.extraFunctions();
    gl->renderer->Draw(view.Frame());  // the upload, once
    f.glFinish();
    for (auto _ : state) {
        view.OrbitBy(2, 0);  // a new view each frame, as a drag makes
        gl->renderer->Draw(view.Frame());
        f.glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The share of the frame's pixels the level covers, so that a frame that drew nothing
    // cannot pass for a fast one.
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    f.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const auto background = static_cast<std::uint8_t>(kSceneBackground[0] * 255 + 0.5f);
    std::size_t covered = 0;
    for (std::size_t p = 0; p < pixels.size(); p += 4) covered += pixels[p] != background;
    state.counters["covered"] = static_cast<double>(covered) / (double(kWidth) * kHeight);
}

// Picks aimed at the centres of triangles drawn at random, so that nearly every ray hits (a
// pick that finds its triangle walks further than one into the sky).
void PickPixel(benchmark::State& state, std::int64_t which) {
    LevelViewModel view;
    view.Resize(kWidth, kHeight);
    view.Open(TagNumbered(which), "bench.scenario_structure_bsp");
    const LevelMesh& mesh = *view.Mesh();
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> triangle(0, mesh.TriangleCount() - 1);
    std::vector<std::array<double, 2>> aims;
    while (aims.size() < 4096) {
        const float* p = mesh.positions.data() + 9 * triangle(random);
        const auto pixel = Project(
            view.Camera(), view.View(),
            {(p[0] + p[3] + p[6]) / 3.0, (p[1] + p[4] + p[7]) / 3.0, (p[2] + p[5] + p[8]) / 3.0});
        if (pixel && (*pixel)[0] >= 0 && (*pixel)[0] < kWidth && (*pixel)[1] >= 0 &&
            (*pixel)[1] < kHeight) {
            aims.push_back(*pixel);
        }
    }
    std::int64_t hits = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& aim = aims[next++ % aims.size()];
        hits += view.PickAt(aim[0], aim[1]).has_value();
    }
    state.counters["hit share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}

}  // namespace
}  // namespace quarvel

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    quarvel::Gl context;
    quarvel::MakeGl(context);
    const char* names[] = {"level", "million", "million_lightmaps", "four_million_materials"};
    for (std::int64_t which = 0; which < 4; ++which) {
        const std::string tag = names[which];
        benchmark::RegisterBenchmark(("Open/" + tag).c_str(), quarvel::OpenInView, &context, which)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (which >= 2) continue;  // nothing to draw or pick
        benchmark::RegisterBenchmark(("Frame/" + tag).c_str(), quarvel::DrawFrame, &context, which)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Pick/" + tag).c_str(), quarvel::PickPixel, which)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    context.renderer.reset();
    return 0;
}
