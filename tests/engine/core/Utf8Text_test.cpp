// Text from elsewhere shown as UTF-8: bad bytes as U+FFFD, as the JSON writer writes them.
#include "engine/core/Utf8Text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace engine {
namespace {

TEST(Utf8Text, ReplacesEachIllFormedSequenceWithOneReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"Ruby", "Ruby"},
        {"Jad\xC3\xA9 \xE2\x99\xA5 \xF0\x9F\x8F\x81", "Jad\xC3\xA9 \xE2\x99\xA5 \xF0\x9F\x8F\x81"},  // valid
        {"Ja\xFF"
         "de",
         "Ja" + r + "de"},                    // a byte that begins nothing
        {"\x80\xBF", r + r},                  // stray continuations
        {"\xC0\xAF", r + r},                  // an overlong '/'
        {"\xE0\x80\xAF", r + r + r},          // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"Ruby\xE2\x99", "Ruby" + r},         // cut short at the end
        {"\xE2\x99"
         "A",
         r + "A"},  // cut short by ASCII
        {"\xF0\x9F\x8F"
         "\xC3\xA9",
         r + "\xC3\xA9"},  // cut short by a sequence
        {std::string("\xFF\x00\xFE"
                     "A",
                     4),
         r + std::string(1, '\0') + r + "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

// The JSON writer's replacing mode is the plain way; random bytes (weighted towards the
// starts of long sequences) must come out the same from both.
TEST(Utf8Text, AgreesWithTheJsonWritersReplacementOnRandomBytes) {
    std::mt19937 random(20261225);
    const unsigned char interesting[] = {0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5,
                                         0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            unsigned char c = random() % 2 ? interesting[random() % std::size(interesting)]
                                           : static_cast<unsigned char>(0x20 + random() % 0xE0);
            // Kept out: what the writer escapes rather than copies.
            if (c == '"' || c == '\\') c = 'x';
            text += static_cast<char>(c);
        }
        const std::string dumped =
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        ASSERT_EQ(validUtf8(text), dumped.substr(1, dumped.size() - 2))
            << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace
}  // namespace engine
