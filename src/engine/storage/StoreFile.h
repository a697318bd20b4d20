#pragma once
// How the preferences store finds out what a database file holds before it trusts it:
// a connection opened in one of three ways, an inspection that tells the player's store
// from damage and from another program's database, and the move aside of a file that is
// not to be used. Used by PreferencesStore (and immutableUri by the race history).
#include <map>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine::storefile {

using Value = std::variant<std::string, float>;

enum class Access {
    readWrite,   // reads and writes; creates the file when missing
    readTidily,  // reads only (query_only), through a connection that may write, so that
                 // SQLite removes the -wal and -shm it makes when it closes last; the file
                 // must exist
    readOnly,    // reads only; SQLite may still need to open or create the -shm, and
                 // leaves what it made
    immutable,   // reads only, no locks and no -shm: for a file nothing can write to
};

// Tables that the program keeps beside the preferences in the same file (its other
// stores): a file holding them, or the preferences table, is the player's store, never
// another program's, whatever other tables it holds.
// Declared once at start-up, before the first store is opened; main thread only.
void shareFileWith(const std::vector<std::string>& tableNames);

// What a connection found in the file.
enum class Verdict {
    usable,   // the store's own table (or an empty database); `values` holds its rows
    damaged,  // the content is bad: the file header, the integrity check, our table's shape
    foreign,  // a database that holds only tables of another program
    failed,   // nothing is known about the content (no access, locked, I/O, read-only)
};

struct Inspection {
    sqlite3* db = nullptr;  // open when the verdict is usable; closed otherwise
    Verdict verdict = Verdict::failed;
    int code = 0;         // SQLite's result code of the step that failed
    std::string message;  // why, for the log line
    bool hasTable = false;
    bool walIgnored = false;  // opened immutable beside a -wal that holds frames
    std::map<std::string, Value> values;
};

// Opens `path` with `access` and inspects it: the integrity check (which also finds
// damage that reads without an error: pages cut off, cell counts or pointers garbled),
// then the tables it holds, then our rows. With readWrite the connection must also be
// able to begin a write, and an empty database gets our table, WAL mode and
// synchronous=FULL; nothing is written before the content has passed. The connection
// never folds the frames of an existing -wal into the file when it is closed after a
// failed inspection, so a file that is kept aside keeps its -wal as it was.
// With `checkedTables` (a reader that reads nothing else) the integrity check covers
// only our table and those of them the file holds, with their indexes.
Inspection inspect(const std::string& path, Access access,
                   const std::vector<std::string>* checkedTables = nullptr);

// True when the file, its folder and its existing -wal and -shm allow writing, so that
// a write cannot stop half way for want of a companion file.
bool canFullyWrite(const std::string& path);

// True when the file exists and does not start with SQLite's header (an empty file is a
// valid empty database). Checked before SQLite sees a file, because SQLite deletes the
// -wal and -shm of a file it cannot read, and they belong to the file that is kept.
bool lacksDatabaseHeader(const std::string& path);

// The URI that opens `path` immutable (no locks, no -shm; its -wal is not read): for a
// file that nothing can write to, on a read-only folder or a full disk. Open it with
// SQLITE_OPEN_URI. The race history beside the preferences reads its file this way too.
std::string immutableUri(const std::string& path);

// Renames the file and its -wal, -shm and -journal to "<path>.<label>-<UTC time>"
// (with "-2", "-3", ... when that is taken). Returns the new name of the file; `ec`
// tells why nothing or not everything could be moved.
std::string moveAside(const std::string& path, const std::string& label, std::error_code& ec);

}  // namespace engine::storefile
