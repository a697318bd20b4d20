#pragma once
// The preferences store: strings and floats by key in one small SQLite database file.
//
// Sets are held in memory until flush(); reads see them at once. A flush writes, in one
// transaction, only the keys set since the previous flush, so storing a small setting
// never rewrites a large one (the marble collection with its pictures). The destructor
// flushes, which is the flush at quit.
//
// Main thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferencesStore {
public:
    // A stored value: text or a float.
    using Value = std::variant<std::string, float>;

    struct Entry {
        std::string key;
        Value value;
    };

    // What the latest flush wrote (diagnostics and benchmarks).
    struct FlushStats {
        std::size_t keysWritten = 0;
        std::size_t valueBytesWritten = 0;  // text bytes, or 4 per float
    };

    // Opens (or creates) the database at `dbPath`; ":memory:" gives a store that lives
    // only as long as the object. The file runs in WAL mode with synchronous=FULL, so a
    // finished flush survives a crash or power loss.
    //
    // The file is checked before anything is written into it: its header, SQLite's
    // integrity check and the tables it holds. A file whose content is bad (not a
    // database, damage that reads without an error, our table with other columns) is never
    // deleted: it is renamed aside to "<name>.damaged-<UTC time>" together with its -wal,
    // -shm and -journal companions (they belong to it, and left in place they would be
    // replayed into the fresh file), one error line names the file, and a fresh store is
    // made at `dbPath`. A database that holds only tables of another program is kept aside
    // the same way as "<name>.foreign-<UTC time>": our table is never added to it. A file
    // that holds our table (or the tables named by shareFileWith) is ours whatever other
    // tables it holds, and they are left alone. An empty file is a valid empty database
    // and opens as one.
    //
    // A store that can be read but not fully written (a read-only folder, file or file
    // system, a -shm owned by another user, no room for a -shm) opens read-only with one
    // error line: reads see the player's values, sets stay in memory, and each flush
    // fails with one error line; nothing is written into the file. Such failures say
    // nothing about the content, so they never move the file aside.
    //
    // When no file can be used at all (the folder cannot hold one, the file is locked,
    // the move aside fails), one error line says so and the store lives in memory only,
    // with the file left as it was. Never returns null.
    static std::unique_ptr<PreferencesStore> open(const std::string& dbPath);

    // As open(), for a command that writes a value and must say when it cannot: a store
    // that would only be read-only or in memory gives null, and `problem` is the line
    // that names the file and says why. The line of a file kept aside is logged.
    static std::unique_ptr<PreferencesStore> openForWriting(const std::string& dbPath, std::string& problem);

    // Opens the database at `dbPath` for reading only (the `prefs get` and `list`
    // commands): nothing is created, written or moved. A missing file gives an empty
    // store. A file that cannot be read, or whose content is bad or another program's,
    // gives null and `problem` says why (starting with the file's name). With
    // `checkedTables` the integrity check covers only the preferences table and those of
    // them the file holds (for a reader that reads nothing else of the file); else the
    // whole file.
    static std::unique_ptr<PreferencesStore> openForReading(
        const std::string& dbPath, std::string& problem, const std::vector<std::string>& checkedTables = {});

    // Names the tables that the program's other stores keep in the same file (a race
    // history beside the preferences): a file holding them is still the player's store,
    // not another program's database, and they are never touched. Call at start-up,
    // before the first open; main thread only.
    static void shareFileWith(const std::vector<std::string>& tableNames);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    bool hasKey(const std::string& key) const;

    // The value under `key` in its own type; nullopt when absent.
    std::optional<Value> value(const std::string& key) const;

    // The text under `key`; `def` when the key is absent or holds a float.
    std::string getString(const std::string& key, const std::string& def = "") const;
    // The float under `key`; `def` when the key is absent or holds text.
    float getFloat(const std::string& key, float def = 0.0f) const;

    // Replace the value under `key`, whatever its type was, until the next flush in
    // memory only.
    void setString(const std::string& key, std::string value);
    void setFloat(const std::string& key, float value);

    // Writes the keys changed since the last flush in one transaction. On failure one
    // error line is logged, nothing of this flush is stored, and the keys stay pending so
    // that the next flush tries again. Returns false on failure (a read-only store fails
    // every flush that has something to write).
    bool flush();

    // Forgets that sets are waiting for a flush, so that the flush at close does not try
    // them again (a command that has reported a failed flush); reads still see them.
    void dropPending() { dirty_.clear(); }

    // Every key, sorted by key (byte order), with its value as read would see it.
    std::vector<Entry> entries() const;

    // The path given to open().
    const std::string& path() const { return path_; }

    // True when sets reach a file (false for ":memory:", for the in-memory fallback and
    // for a store opened read-only).
    bool persistent() const { return persistent_ && !readOnly_; }

    // True when the store shows the values of a file that it cannot write: every flush
    // with something to write fails, and the player's changes last only as long as the run.
    bool readOnly() const { return readOnly_; }

    // True when a file was asked for but what is set will not outlive the run: the store
    // is read-only, or lives in memory because no file could be used.
    bool changesAreLost() const { return readOnly_ || (!persistent_ && path_ != ":memory:"); }

    const FlushStats& lastFlush() const { return lastFlush_; }

    // Where the file found at open() was moved aside (damaged or another program's), so
    // that the player can be told; empty when nothing was moved.
    const std::string& keptAside() const { return keptAside_; }

private:
    PreferencesStore(std::string path, sqlite3* db, bool persistent, bool readOnly,
                     std::map<std::string, Value> values);
    void set(const std::string& key, Value value);
    static std::unique_ptr<PreferencesStore> inMemory(const std::string& dbPath, bool readOnly);
    // The file's store (writable or read-only), or null; `line` is the error line to
    // write, when there is one.
    static std::unique_ptr<PreferencesStore> openFile(const std::string& dbPath, std::string& line);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    bool readOnly_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    FlushStats lastFlush_;
    std::string keptAside_;
};

}  // namespace engine
