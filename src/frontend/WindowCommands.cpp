#include "frontend/WindowCommands.h"

#include <algorithm>
#include <stdexcept>

#include "export/ObjFile.h"
#include "frontend/DefaultThreads.h"
#include "frontend/FailureText.h"
#include "platform/FileSystem.h"

namespace quarvel {
namespace {

const FileFilter kTagFilter{"Structure BSP Tags (*.scenario_structure_bsp)",
                            "*.scenario_structure_bsp"};
const FileFilter kMeshFilter{"Wavefront Object (*.obj*)", "*.obj*"};

// A failure of a step on one file; a FileError names its own file (the save's final path).
Warning FailureWarning(const std::string& text, const std::string& path,
                       const std::exception& error) {
    return Warning{text, FailurePath(path, error), FailureReason(error)};
}

}  // namespace

std::string WarningText(const Warning& warning) {
    std::string text = warning.text;
    if (!warning.path.empty()) {
        text += "\n\n" + Utf8FromPath(PathFromUtf8(warning.path).make_preferred()) + ": " +
                warning.reason;
    }
    return text;
}

std::optional<std::string> DroppedTag(const std::vector<std::string>& paths) {
    if (paths.size() != 1 || paths.front().empty()) return std::nullopt;
    return paths.front();
}

MaterialNames::MaterialNames(const LightmapSet& set) : set_(&set) {
    firstOfLightmap_.reserve(set.lightmaps.size());
    for (const Lightmap& lightmap : set.lightmaps) {
        firstOfLightmap_.push_back(count_);
        count_ += lightmap.materials.size();
    }
}

const std::string& MaterialNames::operator[](std::size_t globalIndex) const {
    if (globalIndex >= count_) {
        throw std::out_of_range("material " + std::to_string(globalIndex) + " of " +
                                std::to_string(count_));
    }
    // The last lightmap that starts at or before the index; empty lightmaps share their start
    // with the next one, which is the one that holds it.
    const auto next =
        std::upper_bound(firstOfLightmap_.begin(), firstOfLightmap_.end(), globalIndex);
    const auto lightmap = static_cast<std::size_t>(next - firstOfLightmap_.begin() - 1);
    return set_->lightmaps[lightmap]
        .materials[globalIndex - firstOfLightmap_[lightmap]]
        .displayName;
}

MeshBuilder DefaultMeshBuilder() {
    const int threads = DefaultThreadCount();
    return [threads](const TagImage& image, const LightmapSet& set, ProgressSink& progress) {
        return BuildObjText(image, set, progress, threads);
    };
}

std::optional<std::string> CommonDialog::ShowOpen(const std::string& title,
                                                  const FileFilter& filter) {
    std::optional<std::string> chosen = prompter_.AskOpen(title, filter, fileName_);
    if (chosen) fileName_ = *chosen;
    return chosen;
}

std::optional<std::string> CommonDialog::ShowSave(const std::string& title,
                                                  const FileFilter& filter) {
    std::optional<std::string> chosen = prompter_.AskSave(title, filter, fileName_);
    if (chosen) fileName_ = *chosen;
    return chosen;
}

WindowCommands::WindowCommands(MaterialListView& list, ProgressDisplay& bar, FilePrompter& prompter,
                               MessageShower& messages, MeshBuilder buildMesh,
                               UvPageChecker checkPage)
    : list_(list),
      bar_(bar),
      messages_(messages),
      buildMesh_(std::move(buildMesh)),
      dialog_(prompter),
      uvPages_(std::move(checkPage)) {}

WindowCommands::~WindowCommands() = default;

void WindowCommands::Open() {
    // The list is empty while the prompt is up, and stays empty when it is cancelled.
    list_.Clear();
    const std::optional<std::string> path = dialog_.ShowOpen("Open BSP Tag", kTagFilter);
    if (path) Load(*path);
}

void WindowCommands::OpenPath(const std::string& path) {
    list_.Clear();
    dialog_.Keep(path);
    Load(path);
}

void WindowCommands::OpenArguments(const std::vector<std::string>& arguments) {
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
        auto tag = std::make_unique<OpenedTag>(OpenedTag{LoadTag(path, ignored), path});
        auto names = std::make_unique<MaterialNames>(tag->tag.set);
        // The UV window lets go of the old tag before it goes: an open one shows the new tag.
        const bool followed = uvPages_.Follow(tag->tag, path);
        opened_ = std::move(tag);
        names_ = std::move(names);
        if (followed) PresentUvLayout(&UvLayoutPresenter::RedrawUvLayout);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot open the tag.", path, error));
        return;
    }
    list_.ShowNames(*names_);
}

std::optional<std::string> WindowCommands::Convert() {
    if (!opened_ || opened_->tag.set.lightmapCount == 0) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag with at least one lightmap first.", {}, {}});
        return std::nullopt;
    }

    ObjText obj;
    try {
        obj = buildMesh_(opened_->tag.image, opened_->tag.set, bar_);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot convert the tag.", opened_->path, error));
        return std::nullopt;
    }

    const std::optional<std::string> name = dialog_.ShowSave("Save Mesh", kMeshFilter);
    if (!name) return std::nullopt;

    std::optional<std::string> written;
    try {
        written = SaveObjFile(*name, obj.text);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot save the mesh.", *name, error));
        return std::nullopt;
    }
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

void WindowCommands::PresentUvLayout(void (UvLayoutPresenter::*show)(UvPageModel&)) {
    if (!uvLayout_) return;
    try {
        (uvLayout_->*show)(uvPages_);
    } catch (const std::exception& error) {
        uvPages_.Close();
        messages_.ShowWarning(
            FailureWarning("Cannot show the UV layouts of the tag.", opened_->path, error));
    }
}

const LoadedTag* WindowCommands::Loaded() const {
    return opened_ ? &opened_->tag : nullptr;
}

const std::string& WindowCommands::LoadedPath() const {
    static const std::string kNone;
    return opened_ ? opened_->path : kNone;
}

}  // namespace quarvel
