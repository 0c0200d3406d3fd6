#include <gtest/gtest.h>

#include "cli/TextEscapes.h"

namespace quarvel::cli {
namespace {

TEST(TextEscapes, ControlCharactersAndBrokenUtf8BecomeVisibleEscapes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name_01 caf\u00E9 \u6728", "plain name_01 caf\u00E9 \u6728"},
        {"C:\\levels\\hall",
         "C:\\levels\\hall"},  // backslashes stay: Windows paths read as they are
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"\x1B[2J\x07 fake", "\\x1B[2J\\x07 fake"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7F", "del\\x7F"},
        {"\u0081 and \u009B", "\\u0081 and \\u009B"},  // C1 controls, as UTF-8
        {"\xA0\u00A0", "\\xA0\u00A0"},                 // a lone continuation byte; no-break space
        {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"cut \xE6\x9C", "cut \\xE6\\x9C"},            // a sequence cut off at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace quarvel::cli
