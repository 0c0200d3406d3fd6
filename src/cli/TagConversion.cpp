/*
 * Carries one tag from its file to OBJ text or to a list of its names, gathering messages and
 * printed text in the TagOutcome. The conversion keeps a fixed order: load within the share,
 * refuse what cannot be converted, grow the share by the text's reservation, build, then save.
 * Both paths set succeeded as their last step, so an exception on the way leaves it unchanged.
 */
#include "cli/TagConversion.h"

#include <exception>
#include <string>
#include <utility>

#include "cli/BudgetedLoad.h"
#include "cli/TextEscapes.h"
#include "export/ObjFile.h"
#include "export/ObjText.h"
#include "export/ObjTextBudget.h"
#include "loader/LoadedTag.h"
#include "reports/FailureText.h"

namespace quarvel::cli {
namespace {

class NameLines final : public NameSink {
public:
    NameLines(std::string& lines, bool escape) : lines_(lines), escape_(escape) {}
    // Escaping turns a newline inside a name into \n, which keeps the list at one name per line.
    void AddName(const std::string& name) override {
        lines_ += escape_ ? EscapeControlCharacters(name) : name;
        lines_ += '\n';
    }

private:
    std::string& lines_;
    bool escape_;
};

}  // namespace

void ConvertOne(const std::string& tagPath, const ConvertSettings& settings, const TagJob& job,
                TagOutcome& outcome) {
    try {
        if (settings.listNames) {
            NameLines names(outcome.standardOutput, settings.escapeOutput);
            LoadTag(tagPath, names);
            outcome.succeeded = true;
            return;
        }
        NoNames names;
        const LoadedTag tag = LoadWithinShare(tagPath, names, *job.share);
        if (tag.set.lightmapCount == 0) {
            outcome.diagnostics += Diagnostic(tagPath + ": " + NoLightmapsReason(tag.image) +
                                              ", so there is nothing to convert");
            return;
        }
        // The text's reservation is what the build holds; a refused tag reserves nothing.
        objtext::CheckConvertible(tag.set, objtext::TotalsOf(tag.set), settings.groups);
        job.share->Grow(objtext::TextReservation(tag.image, tag.set, settings.groups));
        NoProgress progress;
        ObjText obj = BuildObjText(tag.image, tag.set, progress, job.threads, settings.groups);
        if (settings.output == "-") {
            outcome.standardOutput = std::move(obj.text);
        } else {
            SaveObjFile(settings.output.value_or(tagPath), obj.text);
        }
        // By now obj.text may have been moved into the outcome, so it must not be relied on from
        // here. Lines left out are a warning: the tag still succeeds.
        if (const std::string leftOut = LinesLeftOutText(obj, tag.image); !leftOut.empty()) {
            outcome.diagnostics += Diagnostic("warning: " + tagPath + ": " + leftOut);
        }
        outcome.succeeded = true;
    } catch (const std::exception& error) {
        outcome.diagnostics += Diagnostic(DescribeFailure(tagPath, error));
    }
}

}  // namespace quarvel::cli
