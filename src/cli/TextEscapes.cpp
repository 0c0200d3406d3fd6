/*
 * Walks UTF-8 text one sequence at a time and replaces control characters and undecodable bytes by
 * escapes; both public functions share this loop and differ in whether tabs and newlines survive.
 */
#include "cli/TextEscapes.h"

#include <cstdint>

#include "platform/WideText.h"

namespace quarvel::cli {
namespace {

void AppendHex(std::string& out, const char* prefix, std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

// `keepTableBreaks`: tabs and newlines stay as they are.
std::string Escaped(std::string_view text, bool keepTableBreaks) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Sequence sequence = FirstUtf8Sequence(text);
        const char32_t c = sequence.codePoint;
        // Just one byte is dropped, so decoding resumes right after it. This case has to come
        // first: a length of 0 would remove nothing at the loop's end, and the loop would never
        // finish.
        if (sequence.length == 0) {
            AppendHex(out, "\\x", static_cast<std::uint8_t>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        if (keepTableBreaks && (c == '\t' || c == '\n')) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(out, "\\x", c);
        } else if (c >= 0x80 && c < 0xA0) {
            AppendHex(out, "\\u00", c);
        } else {
            out.append(text.substr(0, sequence.length));
        }
        text.remove_prefix(sequence.length);
    }
    return out;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
    return Escaped(text, false);
}

std::string EscapeTableText(std::string_view text) {
    return Escaped(text, true);
}

}  // namespace quarvel::cli
