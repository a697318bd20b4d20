/*
 * Checks the JSON text that marble lists are stored as, in both directions. The writer is held to
 * exact bytes, including member order and escapes, while the reader is tested for what it
 * tolerates, such as unknown members and a missing picture, and for the message it gives when it
 * refuses a text. Both work on plain strings and records, so no store or runtime is needed.
 */
#include "game/store/MarbleDocument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Builds a new record on each call, so two calls with equal arguments still give different
// pointers.
MarbleRef marble(std::string name, std::string color, std::string image = "") {
    auto m = std::make_shared<Marble>();
    m->name = std::move(name);
    m->color = std::move(color);
    m->imageBase64 = std::move(image);
    return m;
}

TEST(MarbleDocument, WritesCompactJsonWithMembersInRecordOrder) {
    Wrapper<MarbleRef> wrapper;
    wrapper.items = {marble("Red", "#FF0000"), marble("Blue \"b\"", "#0000FF", "iVBORw0KGgo=")};
    // The members are compared as text, so their order counts: selectedBorder comes first and is
    // written as null, and an empty picture is written as an empty string rather than left out.
    EXPECT_EQ(
        writeMarbleDocument(wrapper),
        R"({"items":[{"selectedBorder":null,"name":"Red","color":"#FF0000","imageBase64":""},)"
        R"({"selectedBorder":null,"name":"Blue \"b\"","color":"#0000FF","imageBase64":"iVBORw0KGgo="}]})");
    // An empty list still writes its items array, which the reader insists on: it refuses {} with
    // "no items".
    EXPECT_EQ(writeMarbleDocument({}), R"({"items":[]})");
}

TEST(MarbleDocument, EscapesQuotesBackslashesAndControlCharactersInEveryText) {
    Wrapper<MarbleRef> wrapper;
    wrapper.items = {marble("a\\b\tc\nd\x01\x1f", "\"#1\"", "\r\b\f")};
    EXPECT_EQ(writeMarbleDocument(wrapper),
              R"({"items":[{"selectedBorder":null,"name":"a\\b\tc\nd\u0001\u001f","color":"\"#1\"",)"
              R"("imageBase64":"\r\b\f"}]})");
}

TEST(MarbleDocument, WritesEveryTextAsTheWholeDocumentTreeWould) {
    // Plain text is copied straight in, the rest goes through the library's writer; both
    // must give the bytes of the library's writing of the whole tree.
    const std::string texts[] = {"",
                                 "Racer 7",
                                 " ~!#$%&'()*+,-./:;<=>?@[]^_`{|}",
                                 "iVBORw0KGgo=",
                                 "a\"b",
                                 "back\\",
                                 std::string("nul\0in", 6),
                                 "tab\there",
                                 "\x7f",
                                 "\x1f",
                                 "Ünïcode ✓",
                                 "Bad\xff",
                                 "\xc3",
                                 "مرحبا",
                                 "e\xcc\x81",
                                 std::string(5000, 'A')};
    // The ordered variant keeps members in the order of insertion. The default json type sorts
    // them by key, which would put color first and break the byte comparison.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    Wrapper<MarbleRef> wrapper;
    for (const std::string& t : texts) {
        // Each text goes into all three fields, so a field written by a different path would show
        // up.
        wrapper.items.push_back(marble(t, t, t));
        items.push_back({{"selectedBorder", nullptr}, {"name", t}, {"color", t}, {"imageBase64", t}});
    }
    const nlohmann::ordered_json tree = {{"items", items}};
    // The arguments ask for compact output (-1), for non-ASCII text left as UTF-8 (false), and for
    // bad bytes to be replaced; the library's default handler would throw on texts such as
    // "Bad\xff".
    EXPECT_EQ(writeMarbleDocument(wrapper),
              tree.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TEST(MarbleDocument, ReadsBackWhatItWritesAsNewRecords) {
    Wrapper<MarbleRef> wrapper;
    // Two records share the name Red on purpose: the document keeps both, and merging by name is
    // left to the save functions.
    wrapper.items = {marble("Ünïcode ✓", "#123456", "AAAA"), marble("Red", "#FF0000"),
                     marble("Red", "#00FF00")};
    const auto read = readMarbleDocument(writeMarbleDocument(wrapper));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Compares pointers: reading makes new records, so changing one leaves the written list
        // alone.
        EXPECT_NE(read->items[i], wrapper.items[i]);
        EXPECT_EQ(read->items[i]->name, wrapper.items[i]->name);
        EXPECT_EQ(read->items[i]->color, wrapper.items[i]->color);
        EXPECT_EQ(read->items[i]->imageBase64, wrapper.items[i]->imageBase64);
    }
}

TEST(MarbleDocument, WritesTextThatIsNotUtf8WithReplacementCharacters) {
    Wrapper<MarbleRef> wrapper;
    wrapper.items = {marble("Bad\xff", "#000000")};
    const auto read = readMarbleDocument(writeMarbleDocument(wrapper));
    ASSERT_TRUE(read.has_value());
    // The single byte 0xff comes back as the three bytes of U+FFFD, so for such text the round
    // trip does not restore the original.
    EXPECT_EQ(read->items.at(0)->name, "Bad\xEF\xBF\xBD");
}

TEST(MarbleDocument, AcceptsAnySelectedBorderAndAnyFormOfNoPicture) {
    // A picture that is missing, null or empty reads as an empty string in each case. The
    // selectedBorder may be absent or of another type, and the unknown member extra is ignored.
    const std::pair<const char*, const char*> cases[] = {
        // element text                                                      expected picture
        {R"({"selectedBorder":null,"name":"A","color":"#1","imageBase64":""})", ""},
        {R"({"selectedBorder":{"instanceID":0},"name":"A","color":"#1","imageBase64":null})", ""},
        {R"({"selectedBorder":7,"name":"A","color":"#1"})", ""},
        {R"({"selectedBorder":"x","name":"A","color":"#1","imageBase64":"QQ=="})", "QQ=="},
        {R"({"selectedBorder":[1,2],"name":"A","color":"#1","imageBase64":"","extra":true})", ""},
        {R"({"name":"A","color":"#1","imageBase64":"QQ=="})", "QQ=="},
    };
    for (const auto& [element, picture] : cases) {
        SCOPED_TRACE(element);
        const auto read = readMarbleDocument(std::string(R"({"items":[)") + element + "]}");
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->items.size(), 1u);
        EXPECT_EQ(read->items[0]->name, "A");
        EXPECT_EQ(read->items[0]->color, "#1");
        EXPECT_EQ(read->items[0]->imageBase64, picture);
    }
}

TEST(MarbleDocument, RejectsTextThatIsNotAMarbleDocumentAndSaysWhy) {
    // Item numbers count from 0, so the 3 after a valid first element is item 1. That first
    // element has no color and draws no complaint, whereas a name that is present but null is
    // refused, unlike a null picture.
    const std::pair<const char*, const char*> cases[] = {
        {"", "malformed JSON"},
        {R"({"items":[)", "malformed JSON"},
        {"marbles", "malformed JSON"},
        {"[]", "the top level is not an object"},
        {"null", "the top level is not an object"},
        {"{}", "no items"},
        {R"({"Items":[]})", "no items"},
        {R"({"items":{}})", "items is not an array"},
        {R"({"items":"[]"})", "items is not an array"},
        {R"({"items":null})", "items is not an array"},
        {R"({"items":[{"name":"A"},3]})", "item 1 is not an object"},
        {R"({"items":[null]})", "item 0 is not an object"},
        {R"({"items":[{"name":5,"color":"#1"}]})", "item 0: name is not a string"},
        {R"({"items":[{"name":null}]})", "item 0: name is not a string"},
        {R"({"items":[{"name":"A","color":["#1"]}]})", "item 0: color is not a string"},
        {R"({"items":[{"name":"A","color":"#1","imageBase64":12}]})", "item 0: imageBase64 is not a string"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        // Declared inside the loop so that a message left by the previous case cannot satisfy this
        // one.
        std::string problem;
        EXPECT_FALSE(readMarbleDocument(text, &problem).has_value());
        EXPECT_EQ(problem, why);
    }
}

}  // namespace
}  // namespace game
