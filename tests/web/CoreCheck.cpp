// The two ways the browser build differs from the native ones, checked in the browser build
// itself (run on node by tests/web/core.test.mjs): it has no threads, so a conversion that
// would use workers must build on the calling thread instead, with the same text; and a
// failure thrown deep in the core must still reach the catch that reports it.

#include <cstdio>
#include <exception>
#include <string>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "export/ObjTextWorkers.h"
#include "fixture/TagBuilder.h"
#include "loader/LoadedTag.h"

namespace {

class Steps final : public quarvel::ProgressSink {
public:
    void SetMaximum(std::int32_t count) override { text += "max " + std::to_string(count) + ";"; }
    void SetValue(std::int32_t value) override { text += std::to_string(value) + ";"; }
    std::string text;
};

int failures = 0;

void Check(bool passed, const char* what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAILED", what);
    if (!passed) ++failures;
}

}  // namespace

int main() {
    namespace fixture = quarvel::fixture;
    try {
        quarvel::NoNames names;
        const quarvel::LoadedTag tag =
            quarvel::LoadTagFromImage(fixture::BuildTagImage(fixture::LargeTag(60000)), names);
        Check(quarvel::ObjTextWorkers(tag.set, 8) >= 2, "the tag is large enough for workers");
        Steps alone;
        Steps asked;
        const quarvel::ObjText one = quarvel::BuildObjText(tag.image, tag.set, alone, 1);
        const quarvel::ObjText eight = quarvel::BuildObjText(tag.image, tag.set, asked, 8);
        Check(one.text.size() > 1'000'000 && eight.text == one.text,
              "eight threads asked for, none to be had: the same text, on this thread");
        Check(asked.text == alone.text, "the same progress, in order");

        std::vector<std::uint8_t> damaged = fixture::BuildTagBytes(fixture::SmallTriangleTag());
        fixture::PutUInt32BE(damaged, 324, 0x7FFF'FFFF);
        bool refused = false;
        try {
            quarvel::LoadTagFromImage(quarvel::MakeTagImage(damaged), names);
        } catch (const quarvel::TagRefused& error) {
            refused = std::string(error.what()).find("lightmap count") != std::string::npos;
        }
        Check(refused, "a damaged tag's refusal is caught where it is reported");
    } catch (const std::exception& error) {
        std::printf("FAILED: %s\n", error.what());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
