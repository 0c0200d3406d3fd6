// What the converter shows on a terminal: the batch's progress line, the help, and the numbers'
// grammar its help states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli/Convert.h"
#include "cli/HelpText.h"
#include "cli/ParseArguments.h"
#include "cli/ToolRunner.h"
#include "fixture/TagBuilder.h"

namespace quarvel {
namespace {

using testing::RunConverter;
using testing::TempFolder;

// The rows a terminal shows for these bytes: "\r" goes back to the row's start, "\n" to the
// next row, every other byte takes the next column. Trailing spaces (a wiped line) are dropped.
std::vector<std::string> TerminalRows(const std::string& bytes) {
    std::vector<std::string> rows(1);
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            rows.emplace_back();
            column = 0;
        } else {
            std::string& row = rows.back();
            if (row.size() <= column) row.resize(column + 1, ' ');
            row[column++] = c;
        }
    }
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Runs the batch with standard output and error into one file, as on a terminal that shows
// both; the bytes in the order they were written.
std::string RunIntoOneStream(const cli::ConvertSettings& settings, bool progress, int& status) {
    std::FILE* both = std::tmpfile();
    status = cli::ConvertTags(settings, cli::Streams{both, both, progress});
    std::rewind(both);
    std::string bytes;
    for (int c; (c = std::fgetc(both)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(both);
    return bytes;
}

// The progress line never shares a row with a tag's output or message, and the last one says
// how many tags failed; otherwise the rows are those of the same batch without a terminal.
TEST(ProgressLine, IsWipedBeforeAnyOtherOutputAndCountsTheFailures) {
    TempFolder folder;
    const std::string good = folder / "good.scenario_structure_bsp";
    fixture::WriteFile(good, fixture::BuildTagBytes(fixture::SmallTriangleTag()));
    const std::string missing = folder / "missing.scenario_structure_bsp";
    const std::string other = folder / "other.scenario_structure_bsp";
    fixture::WriteFile(other, fixture::BuildTagBytes(fixture::FourMaterialTag()));

    const struct {
        const char* name;
        bool list;
        bool stats;
        int jobs;
        std::vector<std::string> tags;
        const char* lastLine;
    } cases[] = {
        {"--list", true, false, 1, {good, missing, other}, "2 of 3 tags done, 1 failed"},
        {"--stats, one at a time",
         false,
         true,
         1,
         {missing, good, other},
         "2 of 3 tags done, 1 failed"},
        {"--stats, three at once",
         false,
         true,
         3,
         {good, other, missing, good},
         "3 of 4 tags done, 1 failed"},
        {"--list, no failure", true, false, 1, {other, good}, "2 of 2 tags done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cli::ConvertSettings settings;
        settings.tags = c.tags;
        settings.listNames = c.list;
        settings.uvStats = c.stats;
        settings.uvSize = 64;
        settings.jobs = c.jobs;
        int plainStatus = -1;
        std::vector<std::string> expected =
            TerminalRows(RunIntoOneStream(settings, false, plainStatus));
        expected.push_back(std::string("quarvel-convert: ") + c.lastLine);
        int status = -1;
        EXPECT_EQ(TerminalRows(RunIntoOneStream(settings, true, status)), expected);
        EXPECT_EQ(status, plainStatus);
        EXPECT_EQ(status, std::string(c.lastLine).find("failed") == std::string::npos ? 0 : 1);
    }
}

// What a terminal would take as a command or a line of its own: a control character other than
// the table's tabs and newlines.
bool HasTerminalCommands(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F;
    });
}

// --stats and --overlaps to a terminal show the control characters of names and paths as
// --list does; to a pipe or a file their bytes stay (the tables' own \t and \n aside).
TEST(TerminalTables, ShowControlCharactersInNamesAndPathsEscaped) {
    TempFolder folder;
    fixture::Tag tag =
        fixture::UvTag({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}}, {{0, 1, 2}, {2, 1, 0}});
    tag.lightmaps[0].materials[0].path = "shaders\\\x1B]0;owned\x07\x1B[2J";
#ifdef _WIN32
    const std::string hostileName = "a.scenario_structure_bsp";  // no control characters there
    const std::string shownName = hostileName;
#else
    const std::string hostileName = "a\x1B[2J.scenario_structure_bsp";
    const std::string shownName = "a\\x1B[2J.scenario_structure_bsp";
#endif
    const std::string hostile = folder / hostileName;
    fixture::WriteFile(hostile, fixture::BuildTagBytes(tag));
    const std::string other = folder / "b.scenario_structure_bsp";
    fixture::WriteFile(other, fixture::BuildTagBytes(tag));
    for (const bool overlaps : {false, true}) {
        SCOPED_TRACE(overlaps ? "--overlaps" : "--stats");
        cli::ConvertSettings settings;
        settings.tags = {hostile, other};
        settings.uvStats = !overlaps;
        settings.uvOverlaps = overlaps;
        settings.uvSize = 20;
        int status = -1;
        const std::string raw = RunIntoOneStream(settings, false, status);
        EXPECT_EQ(status, 0) << raw;
        settings.escapeOutput = true;
        const std::string shown = RunIntoOneStream(settings, false, status);
        EXPECT_EQ(status, 0) << shown;
        EXPECT_FALSE(HasTerminalCommands(shown)) << shown;
        EXPECT_NE(shown.find(shownName), std::string::npos) << shown;
        if (overlaps) {
            EXPECT_NE(shown.find("\t0_\\x1B]0;owned\\x07\\x1B[2J\t"), std::string::npos) << shown;
            EXPECT_NE(raw.find("\t0_\x1B]0;owned\x07\x1B[2J\t"), std::string::npos) << raw;
        }
        EXPECT_NE(raw.find(hostileName), std::string::npos);
    }
}

std::variant<cli::ConvertSettings, cli::EarlyExit> Parse(std::vector<std::string> arguments,
                                                         int columns = cli::kDefaultHelpColumns) {
    arguments.insert(arguments.begin(), "quarvel-convert");
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return cli::ParseArguments(static_cast<int>(pointers.size()), pointers.data(), columns);
}

std::string Help(int columns) {
    return std::get<cli::EarlyExit>(Parse({"--help"}, columns)).text;
}

// The words of a text, whatever its line breaks and indents.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(Help, IsWrappedToTheWidthWithoutCuttingAWord) {
    const std::vector<std::string> unwrapped = Words(Help(100000));
    for (const int columns : {40, 50, 80, 132}) {
        SCOPED_TRACE(columns);
        const std::string help = Help(columns);
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LT(line.size(), static_cast<std::size_t>(columns)) << line;
        }
        EXPECT_EQ(Words(help), unwrapped);
    }
    EXPECT_EQ(Help(20), Help(40)) << "narrower than 40 columns is taken as 40";
}

TEST(Help, SaysEveryOptionInPlainWords) {
    const std::string help = Help(cli::kDefaultHelpColumns);
    for (const char* option :
         {"-o, --output FILE", "--list", "-j, --jobs N", "-q, --quiet", "-h, --help", "--version",
          "--stats", "--overlaps", "--uv-layout DIR", "--uv-size R", "--uv-padding P",
          "--uv-view VIEW", "decimal digits"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The parser's own words and capitals: "TAG TEXT ... REQUIRED", "INT:INT in [1 - 1024]",
    // "OPTIONS:", "Print this help message".
    const std::set<std::string> names = {"TAG",  "FILE", "DIR", "VIEW", "GROUPS",
                                         "NAME", "OBJ",  "BSP", "UV"};
    const std::regex capitals("[A-Z]{2,}");
    for (std::sregex_iterator word(help.begin(), help.end(), capitals), end; word != end; ++word) {
        EXPECT_TRUE(names.count(word->str())) << word->str();
    }
    for (const char* jargon : {"in [", "Print", "Positionals", "Display", ":INT", "TEXT"}) {
        EXPECT_EQ(help.find(jargon), std::string::npos) << jargon;
    }
}

// Without a terminal, as when the manual page is made from it, the help has 80 columns.
TEST(Help, ToAFileIsTheHelpOfEightyColumns) {
    TempFolder folder;
    const auto run = RunConverter({"--help"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Help(80));
}

TEST(Numbers, AreDecimalDigitsAloneWithinTheirRange) {
    const struct {
        std::vector<std::string> arguments;
        int jobs;
        int uvSize;
        int uvPadding;
    } accepted[] = {
        {{"-j", "3", "t"}, 3, cli::ConvertSettings{}.uvSize, cli::ConvertSettings{}.uvPadding},
        {{"-j", "0001024", "t"},
         1024,
         cli::ConvertSettings{}.uvSize,
         cli::ConvertSettings{}.uvPadding},
        {{"--stats", "--uv-size", "064", "--uv-padding", "0", "-j1", "t"}, 1, 64, 0},
        {{"--stats", "--uv-size=8192", "--uv-padding", "16", "-j", "2", "t"}, 2, 8192, 16},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = Parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<cli::ConvertSettings>(parsed))
            << std::get<cli::EarlyExit>(parsed).text;
        const auto& settings = std::get<cli::ConvertSettings>(parsed);
        EXPECT_EQ(settings.jobs, c.jobs);
        EXPECT_EQ(settings.uvSize, c.uvSize);
        EXPECT_EQ(settings.uvPadding, c.uvPadding);
    }
    const struct {
        const char* option;
        const char* value;
        const char* range;
    } refused[] = {
        {"--uv-size", "0x40", "16 to 8192"},
        {"--uv-size", " 64", "16 to 8192"},
        {"--uv-size", "64 ", "16 to 8192"},
        {"--uv-size", "+64", "16 to 8192"},
        {"--uv-size", "1e3", "16 to 8192"},
        {"--uv-size", "8193", "16 to 8192"},
        {"--uv-size", "15", "16 to 8192"},
        {"--uv-size", "\t64", "16 to 8192"},
        {"--uv-padding", "-1", "0 to 16"},
        {"--uv-padding", "4294967312", "0 to 16"},
        {"-j", "0", "1 to 1024"},
        {"-j", "many", "1 to 1024"},
        {"-j", "2.0", "1 to 1024"},
        {"-j", "\xD9\xA3", "1 to 1024"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        const auto parsed = Parse({"--stats", std::string(c.option) + "=" + c.value, "t"});
        ASSERT_TRUE(std::holds_alternative<cli::EarlyExit>(parsed));
        const cli::EarlyExit& exit = std::get<cli::EarlyExit>(parsed);
        EXPECT_EQ(exit.status, cli::kUsageError);
        EXPECT_EQ(exit.text.rfind("quarvel-convert: " + std::string(c.option) +
                                      " takes a whole number from " + c.range +
                                      " in decimal digits, not '",
                                  0),
                  0u)
            << exit.text;
    }
}

}  // namespace
}  // namespace quarvel
