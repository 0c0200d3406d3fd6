#pragma once

#include <QOpenGLWidget>
#include <QWidget>
#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QStackedWidget;

namespace quarvel {

class LevelViewModel;
class SceneRenderer;
class WindowCommands;

// Draws the view's frame with the shared renderer on Qt's OpenGL 3.3 core context, and hands
// the pointer, the wheel and the keys to the view in its framebuffer's pixels.
class LevelGlView final : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit LevelGlView(QWidget* parent = nullptr);
    ~LevelGlView() override;
    void SetView(LevelViewModel* view) { view_ = view; }
    // Why the renderer could not start, empty when it draws.
    const QString& Failure() const { return failure_; }

signals:
    // The view changed under the pointer or the keys (the pointer text or the highlight).
    void Changed();
    // A click, not a drag, at a pixel of the framebuffer.
    void Clicked(QPointF at);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointF Pixels(QPointF at) const;

    LevelViewModel* view_ = nullptr;
    std::unique_ptr<SceneRenderer> renderer_;
    QString failure_;
    std::optional<QPointF> pressedAt_, dragFrom_;
    bool dragged_ = false;
};

// A window of its own beside the main one: every lightmap triangle of the tag in 3D, a toggle
// per colour mode with its legend, the material, page and chart under the pointer. A click
// shows that page in the UV window. It draws what the commands' LevelViewModel holds and tells
// the model when it is closed.
class Level3dWindow final : public QWidget {
    Q_OBJECT
public:
    Level3dWindow(WindowCommands& commands, QWidget* parent = nullptr);
    ~Level3dWindow() override;

    void ShowView();  // shows the window and brings it to the front
    void Redraw();    // after the view changed: another tag, a link from the UV window

    LevelGlView* GlView() const { return glView_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateModeToggles(QWidget* row);
    void ShowTexts();

    WindowCommands& commands_;
    QButtonGroup* modes_ = nullptr;    // optPage, optMaterial, optUvCheck, ...
    QStackedWidget* stack_ = nullptr;  // the view, or the text in its place
    LevelGlView* glView_ = nullptr;    // glLevel
    QLabel* placeholder_ = nullptr;    // lblNothing
    QLabel* legend_ = nullptr;         // lblLegend
    QLabel* pointer_ = nullptr;        // lblPointer
};

}  // namespace quarvel
