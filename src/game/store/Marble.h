#pragma once
// The marble record and the lists that hold it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace game {

// One marble the player owns. A plain record: no behaviour, no equality of its own.
// Records are shared by every list, map and component that holds them (MarbleRef), and
// lists compare them by identity, never by value; `name` is the key by which lists match
// marbles, compared exactly (byte by byte, case-sensitive, no trimming).
struct Marble {
    // A slot for a tile's selection border. Nothing sets it on a record (the tile keeps
    // its own), so it is always empty; it stays a member of the stored form, written as
    // null.
    std::nullptr_t selectedBorder = nullptr;
    // Display name and key.
    std::string name;
    // HTML colour string "#RRGGBB".
    std::string color;
    // Base64 text of a PNG picture; empty for no picture.
    std::string imageBase64;
};

using MarbleRef = std::shared_ptr<Marble>;
using MarbleList = std::vector<MarbleRef>;
using MarbleListPtr = std::shared_ptr<MarbleList>;

// The most marbles a race holds, as the collection does: every frame of a race costs
// time with each marble (a stored roster of 400 gave frames of seconds).
inline constexpr std::size_t kMostRaceMarbles = 14;

}  // namespace game
