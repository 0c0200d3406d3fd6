/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions. Well-formed text must
 * survive Widen and then Narrow unchanged, while each byte or lone surrogate that cannot be
 * decoded must become one U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/WideText.h"

namespace quarvel {
namespace {

TEST(WideText, ValidTextRoundTripsAndEveryBrokenByteBecomesOneReplacement) {
    // "a\xFF" and "b" are separate literals because a hex escape takes all the hex digits that
    // follow it, so "\xFFb" would be read as one escape.
    const struct {
        std::string utf8;
        std::wstring utf16;
        bool valid;
    } cases[] = {
        {"", L"", true},
        {"hall", L"hall", true},
        {"C:\\Users\\me\\hall.scenario_structure_bsp",
         L"C:\\Users\\me\\hall.scenario_structure_bsp", true},
        {"\u00DCn\u00EFc\u00F8d\u00E9 \u6728", L"\u00DCn\u00EFc\u00F8d\u00E9 \u6728", true},
        {"\U0001F600", {wchar_t(0xD83D), wchar_t(0xDE00)}, true},  // a surrogate pair in UTF-16
        {"\U0001F5FA map", {wchar_t(0xD83D), wchar_t(0xDDFA), L' ', L'm', L'a', L'p'}, true},
        {"a\xFF"
         "b",
         L"a\uFFFDb", false},
        {"\xC0\xAF", L"\uFFFD\uFFFD", false},                      // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", false},            // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // past U+10FFFF
        {"cut \xE6\x9C", L"cut \uFFFD\uFFFD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
        EXPECT_EQ(Widen(c.utf8), c.utf16);
        // Broken input has no way back: its U+FFFD would narrow to that character's own three
        // bytes, not to the bytes that were there.
        if (c.valid) {
            EXPECT_EQ(Narrow(c.utf16), c.utf8);
        }
    }
}

TEST(WideText, UnpairedSurrogatesNarrowToReplacements) {
    EXPECT_EQ(Narrow(std::wstring{wchar_t(0xD83D), L'x'}), "\uFFFDx");
    EXPECT_EQ(Narrow(std::wstring{L'x', wchar_t(0xDE00)}), "x\uFFFD");
    // A low surrogate before a high one is not a pair, so each gets its own replacement.
    EXPECT_EQ(Narrow(std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}), "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace quarvel
