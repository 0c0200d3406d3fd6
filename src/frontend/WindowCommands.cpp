/*
 * Turns each user action into calls on the loader, the mesh builder, the file dialog and the two
 * window models. Load is the one place that replaces the opened tag; converting and both views
 * read it and warn when there is none. The UV and 3D models hold on to that tag by address, so
 * they are moved to a new one before the old one is destroyed. Exceptions from loading, building,
 * saving and showing are caught here and become warnings.
 */
#include "frontend/WindowCommands.h"

#include <algorithm>
#include <stdexcept>

#include "export/ObjFile.h"
#include "frontend/DefaultThreads.h"
#include "frontend/LevelLinks.h"
#include "platform/FileSystem.h"
#include "reports/FailureText.h"

namespace quarvel {
namespace {

// A failure of a step on one file; a FileError names its own file (the save's final path).
Warning FailureWarning(const std::string& text, const std::string& path,
                       const std::exception& error) {
    return Warning{text, FailurePath(path, error), FailureReason(error)};
}

}  // namespace

std::optional<std::string> DroppedTag(const std::vector<std::string>& paths) {
    // The size is tested first, since front() on an empty vector is undefined.
    if (paths.size() != 1 || paths.front().empty()) return std::nullopt;
    return paths.front();
}

MeshBuilder DefaultMeshBuilder() {
    // Read once, when the builder is made, and captured by value: each later conversion runs with
    // the same thread count.
    const int threads = DefaultThreadCount();
    return [threads](const TagImage& image, const LightmapSet& set, ProgressSink& progress) {
        return BuildObjText(image, set, progress, threads);
    };
}

// Members are initialized in the order they are declared, not as listed here. uvPages_ is declared
// before levelView_, so it is given checkPage before levelView_ moves from it; swapping the two
// declarations would hand uvPages_ an emptied checker.
WindowCommands::WindowCommands(MaterialListView& list, ProgressDisplay& bar, FilePrompter& prompter,
                               MessageShower& messages, MeshBuilder buildMesh,
                               UvPageChecker checkPage)
    : list_(list),
      bar_(bar),
      messages_(messages),
      buildMesh_(std::move(buildMesh)),
      dialog_(prompter),
      uvPages_(checkPage),
      levelView_(std::move(checkPage)) {}

// Members go in reverse order of declaration: both models first, then the names, then the tag they
// refer to.
WindowCommands::~WindowCommands() = default;

void WindowCommands::Open() {
    // The list is empty while the prompt is up, and stays empty when it is cancelled.
    list_.Clear();
    // Cancelling leaves opened_ alone, so Convert and the views still work on the earlier tag.
    const std::optional<std::string> path = dialog_.ShowOpen("Open BSP Tag", TagFilter());
    if (path) Load(*path);
}

void WindowCommands::OpenPath(const std::string& path) {
    list_.Clear();
    // Kept before loading, so the prompts remember the name even when the tag fails to load.
    dialog_.Keep(path);
    Load(path);
}

void WindowCommands::OpenArguments(const std::vector<std::string>& arguments) {
    // The program's own name counts as one, so 2 means a single file, and 4 gives a warning about
    // 3 files. With no file named nothing happens.
    if (arguments.size() == 2) {
        OpenPath(arguments[1]);
    } else if (arguments.size() > 2) {
        messages_.ShowWarning(
            Warning{"Name one tag to open: " + std::to_string(arguments.size() - 1) +
                        " files were named on the command line.",
                    {},
                    {}});
    }
}

void WindowCommands::Load(const std::string& path) {
    try {
        // The list shows the names from the table itself, so the loader's copies are not
        // wanted. Made whole before anything is replaced: the tag loaded before stays loaded
        // when this one fails.
        NoNames ignored;
        // On the heap, so that the tag keeps its address when the pointer moves into opened_: the
        // models follow that address, and the View commands compare it.
        auto tag = std::make_unique<OpenedTag>(OpenedTag{LoadTag(path, ignored), path});
        auto names = std::make_unique<MaterialNames>(tag->tag.set);
        // The UV window lets go of the old tag before it goes: an open one shows the new tag.
        const bool followed = uvPages_.Follow(tag->tag, path);
        const bool followedIn3d = levelView_.Follow(tag->tag, path);
        opened_ = std::move(tag);
        names_ = std::move(names);
        // The redraws wait until opened_ holds the new tag, because a presenter's failure is
        // reported with opened_->path.
        if (followed) PresentUvLayout(&UvLayoutPresenter::RedrawUvLayout);
        if (followedIn3d) PresentLevel3d(&Level3dPresenter::RedrawLevel3d);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot open the tag.", path, error));
        // The callers cleared the list, so after a failure it stays empty while the earlier tag
        // remains loaded.
        return;
    }
    list_.ShowNames(*names_);
}

std::optional<std::string> WindowCommands::Convert() {
    // The null test comes first and guards the lightmap count; a tag without lightmaps gets the
    // same warning as no tag.
    if (!opened_ || opened_->tag.set.lightmapCount == 0) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag with at least one lightmap first.", {}, {}});
        return std::nullopt;
    }

    ObjText obj;
    try {
        // Built before the save prompt, so a tag that cannot be converted never asks for a file
        // name.
        obj = buildMesh_(opened_->tag.image, opened_->tag.set, bar_);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot convert the tag.", opened_->path, error));
        return std::nullopt;
    }

    const std::optional<std::string> name = dialog_.ShowSave("Save Mesh", MeshFilter());
    // Cancelling is no failure, so it gives no warning.
    if (!name) return std::nullopt;

    std::optional<std::string> written;
    try {
        written = SaveObjFile(*name, obj.text);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot save the mesh.", *name, error));
        return std::nullopt;
    }
    // Lines left out do not undo the save: the user is warned and the path is still returned.
    if (written && obj.linesLeftOut > 0) {
        messages_.ShowWarning(Warning{"The mesh was saved without some of its lines.", *written,
                                      LinesLeftOutText(obj, opened_->tag.image)});
    }
    return written;
}

void WindowCommands::ViewUvLayout() {
    if (!opened_) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag first: its UV layouts are shown then.", {}, {}});
        return;
    }
    // A window already open on this tag keeps its page.
    if (uvPages_.Tag() != &opened_->tag) uvPages_.Open(opened_->tag, opened_->path);
    PresentUvLayout(&UvLayoutPresenter::ShowUvLayout);
}

// Shows or redraws, as the member pointer says, so that both share one way of failing. Without a
// presenter it does nothing. The warning reads opened_->path, so a tag has to be loaded by then.
void WindowCommands::PresentUvLayout(void (UvLayoutPresenter::*show)(UvPageModel&)) {
    if (!uvLayout_) return;
    try {
        (uvLayout_->*show)(uvPages_);
    } catch (const std::exception& error) {
        // Closed before the warning, so the model does not count as open for a window that failed
        // to show.
        uvPages_.Close();
        messages_.ShowWarning(
            FailureWarning("Cannot show the UV layouts of the tag.", opened_->path, error));
    }
}

void WindowCommands::ViewLevel3d() {
    if (!opened_) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag first: its level is shown in 3D then.", {}, {}});
        return;
    }
    // A window already open on this tag keeps its camera and mode.
    if (levelView_.Tag() != &opened_->tag) levelView_.Open(opened_->tag, opened_->path);
    PresentLevel3d(&Level3dPresenter::ShowLevel3d);
}

void WindowCommands::PresentLevel3d(void (Level3dPresenter::*show)(LevelViewModel&)) {
    if (!level3d_) return;
    try {
        (level3d_->*show)(levelView_);
    } catch (const std::exception& error) {
        levelView_.Close();
        messages_.ShowWarning(
            FailureWarning("Cannot show the tag's level in 3D.", opened_->path, error));
    }
}

void WindowCommands::ShowPickOnUvPage(const LevelPick& pick) {
    if (!opened_) return;
    // Asked before the pick is shown, because that opens a closed model; asked afterwards, a
    // closed window would only be redrawn and never shown.
    const bool wasOpen = uvPages_.IsOpen();
    // Qualified because the member of the same name hides the free function.
    quarvel::ShowPickOnUvPage(pick, opened_->tag, opened_->path, uvPages_);
    PresentUvLayout(wasOpen ? &UvLayoutPresenter::RedrawUvLayout
                            : &UvLayoutPresenter::ShowUvLayout);
}

void WindowCommands::UvPointerMoved() {
    if (!levelView_.IsOpen()) return;
    FollowUvPointer(uvPages_, levelView_);
    PresentLevel3d(&Level3dPresenter::RedrawLevel3d);
}

void WindowCommands::ChooseUvCulprit(std::size_t index) {
    // Both models take the choice even when the 3D window is closed; only its redraw depends on
    // that.
    ChooseCulprit(index, uvPages_, levelView_);
    PresentUvLayout(&UvLayoutPresenter::RedrawUvLayout);
    if (levelView_.IsOpen()) PresentLevel3d(&Level3dPresenter::RedrawLevel3d);
}

const LoadedTag* WindowCommands::Loaded() const {
    // The pointer holds until the next successful open replaces the tag.
    return opened_ ? &opened_->tag : nullptr;
}

const std::string& WindowCommands::LoadedPath() const {
    // Static, so the returned reference stays valid when no tag is loaded.
    static const std::string kNone;
    return opened_ ? opened_->path : kNone;
}

}  // namespace quarvel
