#include "frontend/UvPageModel.h"

#include <cmath>
#include <exception>

#include "frontend/FailureText.h"
#include "platform/FileSystem.h"

namespace quarvel {
namespace {

// Numbers without the user's locale: "1234", "12.50".
std::string Fixed2(double value) {
    const double hundredths = std::round(std::fabs(value) * 100);
    if (!(hundredths < 9e15)) return "-";  // not a number, or past what the digits can hold
    const auto whole = static_cast<std::int64_t>(hundredths);
    std::string cents = std::to_string(whole % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (value < 0 && whole != 0 ? "-" : "") + std::to_string(whole / 100) + "." + cents;
}

}  // namespace

std::string UvPageName(std::int32_t lightmap) {
    return "Lightmap_" + std::to_string(lightmap);
}

std::string UvPageRangeText(std::int32_t pageCount) {
    if (pageCount <= 0) return "(none)";
    return "(0 to " + std::to_string(pageCount - 1) + ")";
}

std::string UvLayoutTitle(const std::string& path) {
    std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    return name.empty() ? "UV Layout" : "UV Layout - " + name;
}

std::string UvFiguresText(const UvLayoutStats& stats) {
    const struct {
        const char* label;
        std::string value;
    } figures[] = {
        {"Materials", std::to_string(stats.materials)},
        {"Vertices", std::to_string(stats.vertices)},
        {"Triangles", std::to_string(stats.triangles)},
        {"Covered texels", std::to_string(stats.coveredTexels)},
        {"Overlap texels", std::to_string(stats.overlapTexels)},
        {"Overlap", Fixed2(stats.overlapPercent) + " %"},
        {"Overlapping triangles", std::to_string(stats.overlappingTriangles)},
        {"Vertices outside the page", std::to_string(stats.outsideUv)},
        {"Triangles without UV", std::to_string(stats.noUvTriangles)},
        {"Degenerate triangles", std::to_string(stats.degenerate)},
    };
    std::string text;
    for (const auto& figure : figures) {
        if (!text.empty()) text += '\n';
        text += std::string(figure.label) + ": " + figure.value;
    }
    return text;
}

UvPageDrawer DefaultUvPageDrawer() {
    return [](const LoadedTag& tag, std::int32_t lightmap) {
        return DrawUvLayout(tag.image, tag.set, lightmap, kDefaultUvSize);
    };
}

UvPageModel::UvPageModel(UvPageDrawer draw) : draw_(std::move(draw)) {}

void UvPageModel::Open(const LoadedTag& tag, const std::string& path) {
    tag_ = &tag;
    title_ = UvLayoutTitle(path);
    Show(tag.set.lightmapCount > 0 ? 0 : -1);
}

void UvPageModel::Close() {
    tag_ = nullptr;
    title_ = "UV Layout";
    current_ = -1;
    page_.reset();
    text_.clear();
}

bool UvPageModel::Follow(const LoadedTag& tag, const std::string& path) {
    if (!IsOpen()) return false;
    try {
        Open(tag, path);
    } catch (...) {
        Close();  // the old tag is about to go: keep no pointer to it
        throw;
    }
    return true;
}

std::int32_t UvPageModel::PageCount() const {
    return tag_ ? tag_->set.lightmapCount : 0;
}

void UvPageModel::ChoosePage(std::int32_t lightmap) {
    if (lightmap < 0 || lightmap >= PageCount() || lightmap == current_) return;
    Show(lightmap);
}

void UvPageModel::Show(std::int32_t lightmap) {
    current_ = lightmap;
    page_.reset();  // the earlier page's memory goes before the next is drawn
    if (lightmap < 0) {
        text_ = kNoLightmapsText;
        return;
    }
    try {
        page_ = draw_(*tag_, lightmap);
        text_ = UvFiguresText(page_->stats);
    } catch (const std::exception& error) {
        page_.reset();
        text_ = "Cannot draw " + UvPageName(lightmap) + ": " + FailureReason(error);
    }
}

}  // namespace quarvel
