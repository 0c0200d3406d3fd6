#include "web/WebSession.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "export/ObjFile.h"
#include "frontend/FailureText.h"
#include "frontend/UvFiguresTable.h"

namespace quarvel {

WebSession::WebSession(PageEvents& events)
    : events_(events), commands_(*this, *this, *this, *this) {
    commands_.SetUvLayoutPresenter(*this);
}

bool WebSession::Open(const std::string& path) {
    const LoadedTag* before = commands_.Loaded();
    commands_.OpenPath(path);
    return commands_.Loaded() != before;
}

std::string WebSession::NothingToConvert() const {
    const LoadedTag* tag = commands_.Loaded();
    if (!tag || tag->set.lightmapCount > 0) return {};
    return NoLightmapsReason(tag->image) + ", so there is nothing to convert";
}

std::optional<std::string> WebSession::Convert() {
    saveAnswer_.reset();
    commands_.Convert();
    if (!saveAnswer_) return std::nullopt;
    // The file exists only when this save wrote it: an earlier one was removed when the
    // prompt was answered.
    const std::string written = ObjOutputPath(*saveAnswer_);
    std::error_code error;
    if (!std::filesystem::is_regular_file(written, error)) return std::nullopt;
    return written;
}

void WebSession::ViewUvLayout() {
    commands_.ViewUvLayout();
}

void WebSession::CloseUvLayout() {
    commands_.UvPages().Close();
}

void WebSession::ChooseUvPage(std::int32_t lightmap) {
    commands_.UvPages().ChoosePage(lightmap);
}

void WebSession::ShowUvLayer(UvLayer layer, bool shown) {
    commands_.UvPages().SetShown(layer, shown);
}

std::string WebSession::Names(std::size_t first, std::size_t count) const {
    std::string text;
    if (!names_) return text;
    for (std::size_t n = first; n < names_->size() && n - first < count; ++n) {
        text += (*names_)[n];
        text += '\0';
    }
    return text;
}

std::string WebSession::FiguresTable() const {
    const LoadedTag* tag = commands_.UvPages().Tag();
    if (!tag) throw std::logic_error("the UV layout view is closed");
    std::string table = UvStatsHeader(false);
    for (const UvLayoutStats& stats : CheckUvLayouts(tag->image, tag->set, kDefaultUvSize)) {
        table += UvStatsLine(stats);
    }
    return table;
}

std::string WebSession::FiguresFileName() const {
    return std::filesystem::path(commands_.LoadedPath()).filename().string() + ".stats.tsv";
}

void WebSession::Clear() {
    names_ = nullptr;
    events_.NamesCleared();
}

void WebSession::ShowNames(const MaterialNames& names) {
    names_ = &names;
    events_.NamesShown(names.size());
}

void WebSession::SetMaximum(std::int32_t count) {
    maximum_ = count;
    pacer_.Restart();
    events_.ProgressMaximum(count);
}

// At the pacer's rate, and the last step always, so that the bar ends full.
void WebSession::SetValue(std::int32_t value) {
    if (value < maximum_ && !pacer_.Due(RedrawPacer::Clock::now())) return;
    events_.ProgressValue(value);
}

// The page names its files through Open; nothing asks this prompt.
std::optional<std::string> WebSession::AskOpen(const std::string&, const FileFilter&,
                                               const std::string&) {
    return std::nullopt;
}

std::optional<std::string> WebSession::AskSave(const std::string&, const FileFilter&,
                                               const std::string& initialName) {
    // The proposed name, the tag's own path, accepted as it stands; whatever an earlier save
    // left under its final name goes first, so that only this save's file is offered.
    std::error_code error;
    std::filesystem::remove(ObjOutputPath(initialName), error);
    saveAnswer_ = initialName;
    return initialName;
}

void WebSession::ShowWarning(const Warning& warning) {
    events_.Warned(warning, WarningText(warning));
}

void WebSession::ShowUvLayout(UvPageModel& pages) {
    events_.UvLayoutShown(pages, true);
}

void WebSession::RedrawUvLayout(UvPageModel& pages) {
    events_.UvLayoutShown(pages, false);
}

}  // namespace quarvel
