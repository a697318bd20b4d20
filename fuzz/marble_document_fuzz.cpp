// Fuzzes the marble document reader: no crash, and what it reads it writes back as a
// document that reads to the same records (a stored collection survives a load and a
// save unchanged), written the same way again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/store/MarbleDocument.h"

namespace {

bool sameRecords(const game::Wrapper<game::MarbleRef>& a, const game::Wrapper<game::MarbleRef>& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const game::Marble& x = *a.items[i];
        const game::Marble& y = *b.items[i];
        if (x.name != y.name || x.color != y.color || x.imageBase64 != y.imageBase64) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto read = game::readMarbleDocument(text, &problem);
    if (!read) {
        if (problem.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const game::MarbleRef& marble : read->items)
        if (!marble) std::abort();
    const std::string written = game::writeMarbleDocument(*read);
    const auto again = game::readMarbleDocument(written);
    if (!again || !sameRecords(*read, *again)) std::abort();
    if (game::writeMarbleDocument(*again) != written) std::abort();
    return 0;
}
