// The renderer draws for real, on Mesa's software OpenGL under a virtual display: a known tag
// from a known camera puts known colours at known pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <cmath>
#include <memory>

#include "fixture/TagBuilder.h"
#include "frontend/LevelViewModel.h"
#include "glview/SceneRenderer.h"
#include "loader/LoadedTag.h"
#include "scene/SceneTag.h"

namespace quarvel {
namespace {

// The renderbuffers, the view and the image read back share this size, so a pixel projected by the
// camera is the same pixel in the image.
constexpr int kWidth = 480, kHeight = 300;

// Each test gets its own context, framebuffer, tag, view and renderer. A test changes the view,
// calls Draw and compares pixels at places and in colours computed from that same view.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because the application keeps referring to argc and argv for as long as it
        // lives, which is longer than this call.
        static int argc = 1;
        static char name[] = "scene_renderer_test";
        static char* argv[] = {name, nullptr};
        // A process can have only one application, so the first test makes it and later ones find
        // it in place.
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
        // Made once the application is: a surface needs its screen.
        context_ = std::make_unique<QOpenGLContext>();
        surface_ = std::make_unique<QOffscreenSurface>();
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        context_->setFormat(format);
        ASSERT_TRUE(context_->create());
        // The surface takes the format the context really got, which may differ from the one asked
        // for, so that the two fit together in makeCurrent.
        surface_->setFormat(context_->format());
        surface_->create();
        ASSERT_TRUE(context_->makeCurrent(surface_.get()));
        // A framebuffer of its own, colour and depth, to read the pixels back from.
        QOpenGLExtraFunctions& f = *context_->extraFunctions();
        f.glGenRenderbuffers(2, renderbuffers_);
        f.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        f.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        f.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        f.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        f.glGenFramebuffers(1, &framebuffer_);
        f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                    renderbuffers_[0]);
        f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    renderbuffers_[1]);
        // Rendering to an incomplete framebuffer fails, so this stops the test here and not later
        // at a puzzling colour.
        ASSERT_EQ(f.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        NoNames names;
        // The tag is built and loaded in memory; no file is involved.
        tag_ = LoadTagFromImage(fixture::BuildTagImage(testing::SceneTag()), names);
        // The view has to have the framebuffer's size, or the projected centres would land on
        // other pixels.
        view_.Resize(kWidth, kHeight);
        view_.Open(tag_, "scene.scenario_structure_bsp");
        renderer_ = std::make_unique<SceneRenderer>(
            [this](const char* function) {
                return reinterpret_cast<void*>(context_->getProcAddress(function));
            },
            GlDialect::desktop33);
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }
    void TearDown() override {
        // The renderer goes first, while the context is current, because OpenGL objects can be
        // freed only then. The framebuffer and its renderbuffers follow for the same reason,
        // before doneCurrent.
        renderer_.reset();
        context_->extraFunctions()->glDeleteFramebuffers(1, &framebuffer_);
        context_->extraFunctions()->glDeleteRenderbuffers(2, renderbuffers_);
        context_->doneCurrent();
        surface_.reset();
        context_.reset();
    }
    // The frame as drawn, its top row first.
    QImage Draw() {
        QOpenGLExtraFunctions& f = *context_->extraFunctions();
        // Bound anew for each frame, so that the drawing does not depend on what was bound before.
        f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        renderer_->Draw(view_.Frame());
        QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
        // A row is 480 pixels of 4 bytes, or 1920 bytes. That is a multiple of 4, so neither
        // OpenGL's default packing nor the image pads it, and one call fills the whole image.
        f.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        // OpenGL returns the bottom row first. The flip makes y count downwards from the top, as
        // the projected pixels do.
        return image.mirrored();
    }
    std::array<int, 2> CentreOf(std::size_t triangle) const {
        // A triangle takes nine floats, three corners of x, y and z, so triangle 2 starts at float
        // 18. The mean of the corners lies inside the triangle, away from its edges.
        const float* p = view_.Mesh()->positions.data() + 9 * triangle;
        const auto pixel = Project(
            view_.Camera(), view_.View(),
            {(p[0] + p[3] + p[6]) / 3.0, (p[1] + p[4] + p[7]) / 3.0, (p[2] + p[5] + p[8]) / 3.0});
        // The result is used unchecked, so the centre has to project into the view. The casts drop
        // the fraction, which gives the pixel the point falls in.
        return {static_cast<int>((*pixel)[0]), static_cast<int>((*pixel)[1])};
    }
    // The colour a triangle of this flat colour is drawn in, facing the eye as it does.
    std::array<double, 3> Expected(std::size_t triangle, const std::array<double, 3>& rgb) const {
        // The normal of the triangle's first corner stands for all of it, which holds for flat
        // triangles. The shade then scales the three channels alike.
        const float shade =
            Shade(view_.Mesh()->normals.data() + 9 * triangle, view_.Frame().towardsEye);
        return {rgb[0] * shade, rgb[1] * shade, rgb[2] * shade};
    }
    static std::array<double, 3> Of(std::uint32_t packed) {
        // Red is the lowest byte: 0x00332211 gives 17, 34, 51. The top byte is ignored.
        return {double(packed & 0xFF), double((packed >> 8) & 0xFF), double((packed >> 16) & 0xFF)};
    }

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {};
    LoadedTag tag_;
    // Declared after the tag it opens, and so destroyed before it.
    LevelViewModel view_;
    std::unique_ptr<SceneRenderer> renderer_;
};

::testing::AssertionResult Near(const QImage& image, std::array<int, 2> at,
                                const std::array<double, 3>& expected) {
    const QColor c = image.pixelColor(at[0], at[1]);
    const double got[3] = {double(c.red()), double(c.green()), double(c.blue())};
    for (int k = 0; k < 3; ++k) {
        // Each channel may be off by up to 3 of 255, which leaves room for rounding: 103 passes
        // for an expected 100, 104 does not.
        if (std::fabs(got[k] - expected[static_cast<std::size_t>(k)]) > 3) {
            return ::testing::AssertionFailure()
                   << "at " << at[0] << "," << at[1] << ": " << got[0] << " " << got[1] << " "
                   << got[2] << ", expected " << expected[0] << " " << expected[1] << " "
                   << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SceneRendererTest, KnownColoursAtKnownPixels) {
    const QImage byPage = Draw();
    // The first four triangles take the first palette colour and the last four the second, each
    // darkened by its own shade.
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_TRUE(
            Near(byPage, CentreOf(t), Expected(t, Of(PackColour(PaletteColour(t < 4 ? 0 : 1))))))
            << t;
    }
    // Near the middle of the top edge no triangle is drawn, so the background shows, scaled from
    // 0..1 to 0..255 and not shaded.
    EXPECT_TRUE(
        Near(byPage, {kWidth / 2, 1},
             {kSceneBackground[0] * 255, kSceneBackground[1] * 255, kSceneBackground[2] * 255}));

    // Same tag and camera, so the centres stay where they were and only the colours change.
    view_.SetMode(ColourMode::uvCheck);
    const QImage checked = Draw();
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_TRUE(Near(checked, CentreOf(t),
                         Expected(t, Of(PackColour(t < 4 ? kOverlapColour : kBleedColour)))))
            << t;
    }

    // The wall under the pointer: its chart in the highlight.
    const auto wall = CentreOf(2);
    // Takes effect in the next Draw, which asks the view for a fresh frame.
    view_.PointAt(wall[0], wall[1]);
    const QImage lit = Draw();
    // The highlight is mixed into the flat colour channel by channel, and the shade is applied
    // after that. With a mix of 0.25, for instance, a channel of 100 under a highlight of 200
    // would become 125.
    std::array<double, 3> mixed = Of(PackColour(kOverlapColour));
    for (std::size_t k = 0; k < 3; ++k)
        mixed[k] += (kHighlightColour[k] * 255 - mixed[k]) * kHighlightMix;
    EXPECT_TRUE(Near(lit, wall, Expected(2, mixed)));
    // Triangle 0 has the same overlap colour but is not lit, so the highlight stays within the
    // chart pointed at.
    EXPECT_TRUE(Near(lit, CentreOf(0), Expected(0, Of(PackColour(kOverlapColour)))));
}

}  // namespace
}  // namespace quarvel
