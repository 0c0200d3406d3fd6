/*
 * Shows a level in 3D by connecting Qt's events to the LevelViewModel that the commands own.
 * LevelGlView turns pointer, wheel and key events into calls on that model and repaints from its
 * frame, while Level3dWindow puts the mode toggles, legend and pointer text around it. Both read
 * the same model, so Changed only tells the window to fetch its texts again. Positions given to
 * the model are in framebuffer pixels, not Qt's logical ones.
 */
#include "ui/Level3dWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "frontend/WindowCommands.h"
#include "glview/SceneRenderer.h"

namespace quarvel {
namespace {

// A press that moves less than this is a click.
constexpr double kClickSlop = 4;

QSurfaceFormat CoreFormat() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    return format;
}

std::optional<CameraKey> KeyOf(int key) {
    switch (key) {
        case Qt::Key_W:
            return CameraKey::forward;
        case Qt::Key_S:
            return CameraKey::back;
        case Qt::Key_A:
            return CameraKey::left;
        case Qt::Key_D:
            return CameraKey::right;
        case Qt::Key_Q:
            return CameraKey::down;
        case Qt::Key_E:
            return CameraKey::up;
        default:
            return std::nullopt;
    }
}

// Each component is padded to two hex digits: 255, 8, 0 gives "#ff0800". Without the padding the 8
// would shift the digits after it.
QString Hex(const UvRgba& colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour[0], 2, 16, QLatin1Char('0'))
        .arg(colour[1], 2, 16, QLatin1Char('0'))
        .arg(colour[2], 2, 16, QLatin1Char('0'));
}

QString LegendHtml(const std::vector<LegendEntry>& legend) {
    QString html;
    for (const LegendEntry& entry : legend) {
        // Both values go into one arg call, so a "%1" inside an entry's text is not replaced in
        // turn. The text is escaped because the label would read it as HTML.
        html += QStringLiteral(
                    "<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> %2"
                    "&nbsp;&nbsp; ")
                    .arg(Hex(entry.colour), QString::fromStdString(entry.text).toHtmlEscaped());
    }
    return html;
}

}  // namespace

LevelGlView::LevelGlView(QWidget* parent) : QOpenGLWidget(parent) {
    // The format has to be set before the widget is first shown, since its context is created from
    // it.
    setFormat(CoreFormat());
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends moves only while a button is held, and nothing under a hovering
    // pointer would be reported.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

LevelGlView::~LevelGlView() {
    // The renderer's buffers belong to this widget's context.
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

// Qt calls this with the context current, before the first resizeGL and paintGL. The renderer
// finds its GL functions through this context, and a failed start is kept as text for the window
// to show.
void LevelGlView::initializeGL() {
    QOpenGLContext* gl = context();
    renderer_ = std::make_unique<SceneRenderer>(
        [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); },
        gl->isOpenGLES() ? GlDialect::es30 : GlDialect::desktop33);
    failure_ = renderer_->Ready() ? QString() : QString::fromStdString(renderer_->Error());
}

void LevelGlView::resizeGL(int width, int height) {
    // Qt passes logical sizes: 500 wide at a ratio of 1.5 is 750 framebuffer pixels.
    const double ratio = devicePixelRatioF();
    if (view_) view_->Resize(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
}

void LevelGlView::paintGL() {
    if (renderer_ && view_) renderer_->Draw(view_->Frame());
}

QPointF LevelGlView::Pixels(QPointF at) const {
    return at * devicePixelRatioF();
}

void LevelGlView::mousePressEvent(QMouseEvent* event) {
    // pressedAt_ stays where the press was, to tell a click from a drag; dragFrom_ follows the
    // pointer, so each move yields only its own step.
    pressedAt_ = dragFrom_ = Pixels(event->position());
    dragged_ = false;
}

void LevelGlView::mouseMoveEvent(QMouseEvent* event) {
    if (!view_) return;
    const QPointF at = Pixels(event->position());
    if (dragFrom_ && event->buttons() != Qt::NoButton) {
        const QPointF by = at - *dragFrom_;
        dragFrom_ = at;
        const QPointF moved = at - *pressedAt_;
        // Measured from the press, so a slow drag of tiny steps still counts: 3 right and 3 down
        // is about 4.2, over the limit of 4. Once set it stays set, even if the pointer comes
        // back.
        dragged_ = dragged_ || std::hypot(moved.x(), moved.y()) > kClickSlop;
        const bool pan =
            (event->buttons() & Qt::MiddleButton) || (event->modifiers() & Qt::ShiftModifier);
        if (pan) {
            view_->PanBy(by.x(), by.y());
        } else {
            view_->OrbitBy(by.x(), by.y());
        }
        update();
        return;
    }
    // The return value decides only the repaint; Changed is sent on every hover move so that the
    // pointer text keeps up.
    if (view_->PointAt(at.x(), at.y())) update();
    emit Changed();
}

void LevelGlView::mouseReleaseEvent(QMouseEvent* event) {
    // Of a double click only the first release counts as a click: it clears pressedAt_, and the
    // second press arrives as a double-click event, which does not set it.
    const bool click = pressedAt_ && !dragged_ && event->button() == Qt::LeftButton;
    pressedAt_.reset();
    dragFrom_.reset();
    if (click) emit Clicked(Pixels(event->position()));
}

void LevelGlView::mouseDoubleClickEvent(QMouseEvent*) {
    if (!view_) return;
    view_->FrameAll();
    update();
}

void LevelGlView::wheelEvent(QWheelEvent* event) {
    if (!view_) return;
    // Qt reports 120 for one notch of a common wheel, so 240 is two notches and -120 is one the
    // other way.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    const QPointF at = Pixels(event->position());
    view_->WheelAt(at.x(), at.y(), notches);
    update();
}

void LevelGlView::keyPressEvent(QKeyEvent* event) {
    if (!view_) return;
    if (event->key() == Qt::Key_Home) {
        view_->FrameAll();
    } else if (const std::optional<CameraKey> key = KeyOf(event->key())) {
        view_->Walk(*key);
    } else {
        // Keys without a meaning here go to the base class, which lets the parent widgets have
        // them.
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    update();
}

void LevelGlView::leaveEvent(QEvent*) {
    if (view_ && view_->PointerLeft()) update();
    emit Changed();
}

// Qt::Window gives this a frame of its own even with a parent, which still owns it. The commands
// are held by reference and the GL view keeps a pointer to their model, so they must outlive this
// window.
Level3dWindow::Level3dWindow(WindowCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window), commands_(commands) {
    setObjectName(QStringLiteral("frmLevel3d"));
    resize(1000, 700);
    auto* column = new QVBoxLayout(this);
    auto* row = new QWidget(this);
    CreateModeToggles(row);
    column->addWidget(row);
    stack_ = new QStackedWidget(this);
    glView_ = new LevelGlView(stack_);
    glView_->setObjectName(QStringLiteral("glLevel"));
    glView_->SetView(&commands_.LevelView());
    placeholder_ = new QLabel(stack_);
    placeholder_->setObjectName(QStringLiteral("lblNothing"));
    placeholder_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(glView_);
    stack_->addWidget(placeholder_);
    column->addWidget(stack_, 1);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("lblLegend"));
    legend_->setWordWrap(true);
    column->addWidget(legend_);
    pointer_ = new QLabel(this);
    pointer_->setObjectName(QStringLiteral("lblPointer"));
    column->addWidget(pointer_);
    connect(glView_, &LevelGlView::Changed, this, &Level3dWindow::ShowTexts);
    connect(glView_, &LevelGlView::Clicked, this, [this](QPointF at) {
        if (const auto pick = commands_.LevelView().PickAt(at.x(), at.y())) {
            commands_.ShowPickOnUvPage(*pick);
        }
    });
}

Level3dWindow::~Level3dWindow() = default;

void Level3dWindow::CreateModeToggles(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    modes_ = new QButtonGroup(this);
    // One name per entry of kColourModes, in the same order; a mode added there needs a name here,
    // or the loop reads past the end.
    const char* names[] = {"optPage", "optMaterial", "optUvCheck", "optDensity", "optChecker"};
    int id = 0;
    for (const ColourMode mode : kColourModes) {
        auto* toggle = new QRadioButton(QString::fromUtf8(ColourModeLabel(mode)), row);
        toggle->setObjectName(QString::fromLatin1(names[id]));
        modes_->addButton(toggle, id++);
        layout->addWidget(toggle);
    }
    layout->addStretch(1);
    // idClicked comes from the user's clicks and not from setChecked, so Redraw can set the toggle
    // without coming back here.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int chosen) {
        commands_.LevelView().SetMode(kColourModes[chosen]);
        Redraw();
    });
}

void Level3dWindow::ShowView() {
    Redraw();
    show();
    raise();
    activateWindow();
}

void Level3dWindow::Redraw() {
    const LevelViewModel& view = commands_.LevelView();
    setWindowTitle(QString::fromStdString(view.Title()));
    // The mode's value serves as the button's id, while ids are given out by position in
    // kColourModes, so the two orders must agree.
    const int mode = static_cast<int>(view.Mode());
    if (modes_->checkedId() != mode) modes_->button(mode)->setChecked(true);
    const bool drawn = view.Mesh() != nullptr;
    placeholder_->setText(QString::fromStdString(view.Text()));
    // Without a mesh the placeholder takes the view's place. The cast gives both branches one
    // pointer type.
    stack_->setCurrentWidget(drawn ? static_cast<QWidget*>(glView_) : placeholder_);
    ShowTexts();
    glView_->update();
}

void Level3dWindow::ShowTexts() {
    const LevelViewModel& view = commands_.LevelView();
    QString legend = LegendHtml(view.LegendEntries());
    if (!view.ModeText().empty()) legend += QString::fromStdString(view.ModeText()).toHtmlEscaped();
    // A renderer failure replaces the legend, which would explain colours that are not drawn.
    if (!glView_->Failure().isEmpty()) legend = glView_->Failure().toHtmlEscaped();
    legend_->setText(legend);
    pointer_->setText(QString::fromStdString(view.PointerText()));
}

void Level3dWindow::closeEvent(QCloseEvent* event) {
    commands_.LevelView().Close();
    QWidget::closeEvent(event);
}

}  // namespace quarvel
