#include "frontend/WindowCommands.h"

#include <algorithm>
#include <stdexcept>

#include "export/ObjFile.h"
#include "frontend/DefaultThreads.h"
#include "frontend/FailureText.h"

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

WindowCommands::WindowCommands(MaterialListView& list, ProgressSink& bar, FilePrompter& prompter,
                               MessageShower& messages, MeshBuilder buildMesh)
    : list_(list),
      bar_(bar),
      messages_(messages),
      buildMesh_(std::move(buildMesh)),
      dialog_(prompter) {}

WindowCommands::~WindowCommands() = default;

void WindowCommands::Open() {
    // The list is empty while the prompt is up, and stays empty when it is cancelled.
    list_.Clear();
    const std::optional<std::string> path = dialog_.ShowOpen("Open BSP Tag", kTagFilter);
    if (path) Load(*path);
}

void WindowCommands::OpenDropped(const std::string& path) {
    list_.Clear();
    dialog_.Keep(path);
    Load(path);
}

void WindowCommands::Load(const std::string& path) {
    try {
        // The list shows the names from the table itself, so the loader's copies are not
        // wanted. Made whole before anything is replaced: the tag loaded before stays loaded
        // when this one fails.
        NoNames ignored;
        auto tag = std::make_unique<OpenedTag>(OpenedTag{LoadTag(path, ignored), path});
        auto names = std::make_unique<MaterialNames>(tag->tag.set);
        opened_ = std::move(tag);
        names_ = std::move(names);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot open the tag.", path, error));
        return;
    }
    list_.ShowNames(*names_);
}

void WindowCommands::Convert() {
    if (!opened_ || opened_->tag.set.lightmapCount == 0) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag with at least one lightmap first.", {}, {}});
        return;
    }

    ObjText obj;
    try {
        obj = buildMesh_(opened_->tag.image, opened_->tag.set, bar_);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot convert the tag.", opened_->path, error));
        return;
    }

    const std::optional<std::string> name = dialog_.ShowSave("Save Mesh", kMeshFilter);
    if (!name) return;

    std::optional<std::string> written;
    try {
        written = SaveObjFile(*name, obj.text);
    } catch (const std::exception& error) {
        messages_.ShowWarning(FailureWarning("Cannot save the mesh.", *name, error));
        return;
    }
    if (written && obj.linesLeftOut > 0) {
        messages_.ShowWarning(Warning{"The mesh was saved without some of its lines.", *written,
                                      LinesLeftOutText(obj, opened_->tag.image)});
    }
}

void WindowCommands::ViewUvLayout(UvLayoutPresenter& presenter) {
    if (!opened_) {
        messages_.ShowWarning(
            Warning{"Open a structure BSP tag first: its UV layouts are shown then.", {}, {}});
        return;
    }
    try {
        presenter.ShowUvLayout(opened_->tag, opened_->path);
    } catch (const std::exception& error) {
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
