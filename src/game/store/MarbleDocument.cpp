#include "game/store/MarbleDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Reads text member `key` of `element` into `out`. Absent is empty; `allowNull` makes
// null empty too.
bool readText(const json& element, const char* key, bool allowNull, std::string& out, std::string& problem,
              std::size_t index) {
    const auto member = element.find(key);
    if (member == element.end() || (allowNull && member->is_null())) {
        out.clear();
        return true;
    }
    if (!member->is_string()) {
        problem = "item " + std::to_string(index) + ": " + key + " is not a string";
        return false;
    }
    out = member->get<std::string>();
    return true;
}

}  // namespace

std::string writeMarbleDocument(const Wrapper<MarbleRef>& wrapper) {
    // Written element by element instead of through a document tree of every record: the
    // roster is written at every change of it, and a tree of a large one costs more than
    // the writing. Each text goes through the library's own writer (escapes, and U+FFFD
    // for what is not UTF-8), so the bytes are those the whole tree would give.
    // Printable ASCII other than the quote and the backslash is written as it is by that
    // writer too; names, colours and Base64 pictures are nearly always such text, and are
    // copied straight in instead of through two copies and the writer's stream.
    auto text = [](std::string& out, const std::string& value) {
        const bool plain = std::all_of(value.begin(), value.end(), [](char ch) {
            return ch >= 0x20 && ch <= 0x7E && ch != '"' && ch != '\\';
        });
        if (!plain) {
            out += ordered_json(value).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
            return;
        }
        out += '"';
        out += value;
        out += '"';
    };
    std::string out = R"({"items":[)";
    bool first = true;
    for (const MarbleRef& marble : wrapper.items) {
        if (!first) out += ',';
        first = false;
        out += R"({"selectedBorder":null,"name":)";
        text(out, marble->name);
        out += R"(,"color":)";
        text(out, marble->color);
        out += R"(,"imageBase64":)";
        text(out, marble->imageBase64);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<Wrapper<MarbleRef>> readMarbleDocument(std::string_view text, std::string* problem) {
    std::string reason;
    auto fail = [&](std::string why) -> std::optional<Wrapper<MarbleRef>> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };

    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return fail("malformed JSON");
    if (!document.is_object()) return fail("the top level is not an object");
    const auto items = document.find("items");
    if (items == document.end()) return fail("no items");
    if (!items->is_array()) return fail("items is not an array");

    Wrapper<MarbleRef> wrapper;
    wrapper.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const json& element = (*items)[i];
        if (!element.is_object()) return fail("item " + std::to_string(i) + " is not an object");
        auto marble = std::make_shared<Marble>();
        if (!readText(element, "name", false, marble->name, reason, i) ||
            !readText(element, "color", false, marble->color, reason, i) ||
            !readText(element, "imageBase64", true, marble->imageBase64, reason, i))
            return fail(std::move(reason));
        wrapper.items.push_back(std::move(marble));
    }
    return wrapper;
}

}  // namespace game
