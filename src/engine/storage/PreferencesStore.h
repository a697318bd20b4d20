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
    // A file that is not a database (or is damaged, or holds a foreign table of the same
    // name) is never deleted: it is renamed aside to "<name>.damaged-<UTC time>" together
    // with its -wal, -shm and -journal companions (they belong to it, and left in place
    // they would be replayed into the fresh file), one error line names the file, and a
    // fresh store is made at `dbPath`. An empty file is a valid empty database and opens
    // as one. When no file can be used at all (the folder is not writable, the file is
    // locked, the move aside fails), one error line says so and the store lives in memory
    // only, with the file left as it was. Never returns null.
    static std::unique_ptr<PreferencesStore> open(const std::string& dbPath);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    bool hasKey(const std::string& key) const;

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
    // that the next flush tries again.
    void flush();

    // Every key, sorted by key (byte order), with its value as read would see it.
    std::vector<Entry> entries() const;

    // The path given to open().
    const std::string& path() const { return path_; }

    // True when sets reach a file (false for ":memory:" and for the in-memory fallback).
    bool persistent() const { return persistent_; }

    const FlushStats& lastFlush() const { return lastFlush_; }

private:
    PreferencesStore(std::string path, sqlite3* db, bool persistent, std::map<std::string, Value> values);
    void set(const std::string& key, Value value);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    FlushStats lastFlush_;
};

}  // namespace engine
