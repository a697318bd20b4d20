#pragma once
// The marble document: the JSON text of a Wrapper of marbles, as kept in the
// preferences store. Compact (no blanks, no line breaks):
//
//   {"items":[{"selectedBorder":null,"name":"Red","color":"#FF0000","imageBase64":""}]}
//
// with the members of each element in exactly that order.
#include <optional>
#include <string>
#include <string_view>

#include "game/store/Marble.h"
#include "game/store/Wrapper.h"

namespace game {

// The document of `wrapper`'s items, in order. A record without a picture is written
// with "imageBase64":"". Text that is not valid UTF-8 has its bad bytes written as
// U+FFFD, since a JSON document cannot hold them and a save must not fail.
std::string writeMarbleDocument(const Wrapper<MarbleRef>& wrapper);

// Parses a marble document into new records, in stored order, nothing dropped or merged.
// Accepted as the system writes it and as tolerantly as a reader of plain records reads:
// any value (or none) under `selectedBorder`; an absent, null or empty `imageBase64` is
// no picture; an absent `name` or `color` is empty; other members are ignored.
// Returns nullopt for a text that is not a marble document (malformed JSON, a top level
// that is not an object, no `items`, `items` not an array, an element that is not an
// object, a member of the wrong type); `problem` then says which, for the log line.
std::optional<Wrapper<MarbleRef>> readMarbleDocument(std::string_view text, std::string* problem = nullptr);

}  // namespace game
