// The history and stats commands' printed forms of rows another program wrote: names
// that are not UTF-8 or carry controls print as safe UTF-8 text and valid JSON.
#include "game/history/HistoryCommands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Utf8Text.h"

namespace game {
namespace {

// The replacement character U+FFFD as its three UTF-8 bytes. The expected texts below hold one for
// each stray byte and one for a sequence cut short.
const std::string kR = "\xEF\xBF\xBD";

// `first` is the winner, its own career and the favourite too, so a damaged name reaches a printed
// form through several fields at once.
RaceEntry raceOf(const std::string& first, const std::string& second) {
    RaceEntry race;
    race.id = 1;
    race.seed = 7;
    race.date = "2026-12-23T20:00:00Z";
    race.course = "marble-run";
    race.favourite = first;
    race.runners = {{first, "#FF0000", first, 1, 30.5}, {second, "#00FF00", second, 2, 31.0}};
    return race;
}

Career careerOf(const std::string& name, int races) {
    Career c;
    c.name = name;
    c.races = races;
    return c;
}

// The literals are split after \xFF because a hex escape takes the hex digits that follow, and d,
// e and A are such digits. The length 4 keeps the zero byte inside the third name, which would
// otherwise end at it.
TEST(HistoryCommands, NamesThatAreNotUtf8PrintAsReplacementCharactersInTablesAndJson) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Ja\xFF"
         "de",
         "Ja" + kR + "de"},
        {"Rub\xC3", "Rub" + kR},  // cut inside a character
        {std::string("\xFF\x00\xFE"
                     "A",
                     4),
         kR + "\\x00" + kR + "A"},                       // a blob read as text
        {"Op\xC3\xA1l", "Op\xC3\xA1l"},                  // valid, kept
        {"Esc\x1B[31m\xC2\x9B", "Esc\\x1B[31m\\u009B"},  // controls, as before
    };
    for (const auto& c : cases) {
        const std::vector<RaceEntry> races{raceOf(c.name, "Jade")};
        const std::vector<Career> careers{careerOf(c.name, 1), careerOf("Jade", 1)};
        for (const std::string& table : {HistoryTable(races), StatsTable(careers)}) {
            // validUtf8 leaves valid text as it is, so getting the same table back shows that it
            // held nothing to replace.
            EXPECT_EQ(engine::validUtf8(table), table) << c.shown;
            EXPECT_NE(table.find(c.shown), std::string::npos) << table;
        }
        for (const std::string& json : {HistoryJson(races), StatsJson(careers)}) {
            // With exceptions off, a failed parse gives a discarded value, which the assert below
            // can report together with the text.
            const auto parsed = nlohmann::json::parse(json, nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << json;
        }
        // Parsing undoes the JSON escapes, so the control characters come back as themselves: the
        // name is compared with its UTF-8 form and not with the table's \x1B spelling.
        EXPECT_EQ(nlohmann::json::parse(HistoryJson(races))["races"][0]["roster"][0],
                  engine::validUtf8(c.name));
    }
}

TEST(HistoryCommands, TheTableCountsOneMarbleInTheSingular) {
    RaceEntry race = raceOf("Ruby", "Jade");
    // The text goes on to "favourite" so that "1 marble" can't match inside "1 marbles".
    for (const auto& [runners, text] :
         {std::pair{0, "  0 marbles  favourite"}, std::pair{1, "  1 marble  favourite"},
          std::pair{2, "  2 marbles  favourite"}}) {
        race.runners.resize(static_cast<std::size_t>(runners));
        EXPECT_NE(HistoryTable({race}).find(text), std::string::npos) << HistoryTable({race});
    }
}

TEST(HistoryCommands, TheStatsTableLinesUpNamesByCharacterNotByByte) {
    const std::string table = StatsTable({careerOf("Jad\xC3\xA9", 3),
                                          careerOf("Ja\xFF"
                                                   "de",
                                                   2),
                                          careerOf("Ruby", 1)});
    std::istringstream lines(table);
    std::string line;
    std::vector<std::size_t> racesColumn;
    // A line with no digit from offset 4 on gives npos, and npos + 1 wraps to 0: such a line
    // counts 0 characters.
    while (std::getline(lines, line)) {
        // Where the races column ends, counted in characters.
        const std::string upTo = line.substr(0, line.find_first_of("0123456789", 4) + 1);
        std::size_t characters = 0;
        // Bytes of the form 10xxxxxx continue a character and are not counted: "Jad\xC3\xA9" is
        // five bytes but four characters.
        for (char ch : upTo) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        racesColumn.push_back(characters);
    }
    ASSERT_EQ(racesColumn.size(), 4u) << table;
    for (std::size_t i = 2; i < racesColumn.size(); ++i) EXPECT_EQ(racesColumn[i], racesColumn[1]) << table;
}

}  // namespace
}  // namespace game
