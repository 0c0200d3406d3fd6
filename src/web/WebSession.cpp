/*
 * Drives the window commands for the page and plays every window part they are constructed with,
 * as well as the UV layout presenter. Calls such as Open and Convert go down into commands_; what
 * the commands report comes back through the private overrides, which mostly forward it to the
 * PageEvents. Names reads through a pointer that ShowNames sets and Clear drops.
 */
#include "web/WebSession.h"

#include <filesystem>

#include "reports/FailureText.h"

namespace quarvel {

WebSession::WebSession(PageEvents& events)
    : events_(events), commands_(*this, *this, *this, *this) {
    commands_.SetUvLayoutPresenter(*this);
}

bool WebSession::Open(const std::string& path) {
    const LoadedTag* before = commands_.Loaded();
    commands_.OpenPath(path);
    // Judged by address alone: an unchanged pointer, null included, counts as not opened.
    return commands_.Loaded() != before;
}

std::string WebSession::NothingToConvert() const {
    const LoadedTag* tag = commands_.Loaded();
    if (!tag || tag->set.lightmapCount > 0) return {};
    return NoLightmapsReason(tag->image) + ", so there is nothing to convert";
}

std::optional<std::string> WebSession::Convert() {
    return commands_.Convert();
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
    // Comparing n - first with count avoids first + count, which could wrap for a huge count. With
    // 4 names, first 2 and count 3 give names 2 and 3; a first past the end gives empty text.
    for (std::size_t n = first; n < names_->size() && n - first < count; ++n) {
        text += (*names_)[n];
        text += '\0';
    }
    return text;
}

std::string WebSession::FiguresTable() const {
    return commands_.UvPages().FiguresTable();
}

std::string WebSession::FiguresFileName() const {
    // filename() keeps the extension, so "maps/a.tag" gives "a.tag.stats.tsv".
    return std::filesystem::path(commands_.LoadedPath()).filename().string() + ".stats.tsv";
}

void WebSession::Clear() {
    names_ = nullptr;
    events_.NamesCleared();
}

void WebSession::ShowNames(const MaterialNames& names) {
    // Only the address is kept, so the list must stay alive until Clear or the next ShowNames.
    names_ = &names;
    events_.NamesShown(names.size());
}

void WebSession::SetMaximum(std::int32_t count) {
    events_.ProgressMaximum(count);
}

void WebSession::SetValue(std::int32_t value) {
    events_.ProgressValue(value);
}

// The page opens its files through Open; File > Open... is the page's own picker.
std::optional<std::string> WebSession::AskOpen(const std::string&, const FileFilter&,
                                               const std::string&) {
    return std::nullopt;
}

// The proposed name, the tag's own path, accepted as it stands.
std::optional<std::string> WebSession::AskSave(const std::string&, const FileFilter&,
                                               const std::string& initialName) {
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
