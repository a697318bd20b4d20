/*
 * Keeps preferences in a map in memory, backed by an SQLite file. Opening runs storefile::inspect,
 * whose result carries a verdict, a connection and the values read; openFile() turns the verdict
 * into a writable store, a read-only one, or a fresh file after moving the old one aside. Getters
 * then read only the map, setters change the map and mark the key dirty, and flush() writes the
 * dirty keys in one transaction. The destructor flushes too, so changes reach the file at the
 * latest then, if it accepts them.
 */
#include "engine/storage/PreferencesStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/StoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using storefile::Access;
using storefile::Inspection;
using storefile::Verdict;

constexpr const char* kMemoryPath = ":memory:";
// How often, and how far apart, an open that found the file busy is tried again.
constexpr int kBusyRetries = 20;
// 20 retries of 100 ms add up to 2 seconds of sleeping, on top of the time each attempt takes
// itself. The calling thread is blocked meanwhile.
constexpr int kBusyRetryMs = 100;
constexpr const char* kTypeString = "string";
constexpr const char* kTypeFloat = "float";

// Sets both value columns on a conflict, so a key that changes from text to number has its old
// text replaced by null.
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, text_value, real_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, text_value = excluded.text_value,"
    " real_value = excluded.real_value";

// What is known about a file before SQLite is asked to read it.
Inspection precheck(const std::string& path) {
    // Callers look only for `damaged` here; with any other verdict they go on to a real
    // inspection.
    Inspection found;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        found.verdict = Verdict::damaged;
        found.message = "it is a folder";
    } else if (storefile::lacksDatabaseHeader(path)) {
        found.verdict = Verdict::damaged;
        found.message = sqlite3_errstr(SQLITE_NOTADB);
    }
    return found;
}

// The read-only ways in: through SQLite's locks first (by a connection that cleans up
// after itself where the files allow it); a file whose -shm can neither be
// opened for writing nor made (a read-only folder or file system, a full disk) can only
// be read as immutable, since nothing can write to it while we read.
Inspection inspectForReading(const std::string& path, const std::vector<std::string>* checked = nullptr) {
    Inspection found = storefile::inspect(
        path, storefile::canFullyWrite(path) ? Access::readTidily : Access::readOnly, checked);
    // SQLite's extended codes keep the primary code in the low byte: SQLITE_IOERR_SHMOPEN is 4618,
    // and 4618 & 0xFF is 10, SQLITE_IOERR.
    const int primary = found.code & 0xFF;
    // A full disk shows as an I/O error (or "full") when SQLite tries to make the -shm.
    const bool shmOutOfReach = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                               primary == SQLITE_IOERR || primary == SQLITE_FULL;
    if (found.verdict == Verdict::failed && shmOutOfReach) {
        Inspection still = storefile::inspect(path, Access::immutable, checked);
        // Without locks a read could meet a write of another process half done, so
        // damage seen this way is not trusted enough to move the file.
        if (still.verdict == Verdict::usable || still.verdict == Verdict::foreign) return still;
    }
    // Also reached when the immutable read found damage: the caller then gets the first, failed
    // result, and so leaves the file where it is.
    return found;
}

std::string withoutWalNote(const Inspection& found) {
    return found.walIgnored ? " (its -wal cannot be read, so the latest changes may be missing)" : "";
}

}  // namespace

// The store keeps dbPath as its path although its database is in memory, so messages name the file
// that was asked for.
std::unique_ptr<PreferencesStore> PreferencesStore::inMemory(const std::string& dbPath, bool readOnly) {
    Inspection memory = storefile::inspect(kMemoryPath, Access::readWrite);
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(dbPath, memory.db, false, readOnly, {}));
}

void PreferencesStore::shareFileWith(const std::vector<std::string>& tableNames) {
    storefile::shareFileWith(tableNames);
}

// Never gives null: when openFile() has no store to offer, the caller gets an empty one in memory.
// A store may also come with a line, for a read-only file or a fresh start, and that is logged as
// well.
std::unique_ptr<PreferencesStore> PreferencesStore::open(const std::string& dbPath) {
    if (dbPath == kMemoryPath) return inMemory(dbPath, false);
    std::string line;
    auto store = openFile(dbPath, line);
    if (!line.empty()) log::error(line + (store ? "" : "; settings are kept in memory only"));
    return store ? std::move(store) : inMemory(dbPath, false);
}

// Accepts only a store that can save. A read-only store from openFile() is closed on return and
// its line becomes `problem`; a fresh file started after a move is accepted, with its line logged.
std::unique_ptr<PreferencesStore> PreferencesStore::openForWriting(const std::string& dbPath,
                                                                   std::string& problem) {
    std::string line;
    auto store = openFile(dbPath, line);
    if (store && !store->readOnly()) {
        if (!line.empty()) log::error(line);
        return store;
    }
    problem = line;
    return nullptr;
}

std::unique_ptr<PreferencesStore> PreferencesStore::openFile(const std::string& dbPath, std::string& line) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone counts as existing
    // and is not mistaken for a first start.
    const bool existed = fs::exists(fs::symlink_status(dbPath, ec));

    Inspection found = existed ? precheck(dbPath) : Inspection{};
    // Damage found by the precheck skips every attempt to open the file and leads straight to
    // moving it aside.
    const bool prechecked = found.verdict == Verdict::damaged;
    if (!prechecked) {
        if (!existed || storefile::canFullyWrite(dbPath)) {
            found = storefile::inspect(dbPath, Access::readWrite);
            // Another process may hold the file for a moment beyond the busy timeout (a
            // tool's write, the last reader tidying the -wal away as it closes): that says
            // nothing about the file, so it is tried again before it is opened read-only.
            for (int i = 0; i < kBusyRetries && found.verdict == Verdict::failed &&
                            ((found.code & 0xFF) == SQLITE_BUSY || (found.code & 0xFF) == SQLITE_LOCKED);
                 ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
                found = storefile::inspect(dbPath, Access::readWrite);
            }
        } else {
            // No write attempt is made; marking it failed sends it to the read-only attempt below,
            // with this text as the reason.
            found.verdict = Verdict::failed;
            found.message = "the file, a companion file or its folder is not writable";
        }
    }
    if (found.verdict == Verdict::usable)
        return std::unique_ptr<PreferencesStore>(
            new PreferencesStore(dbPath, found.db, true, false, std::move(found.values)));

    // A path that did not exist before has no earlier data to read, so its failure goes straight
    // to the error line.
    if (found.verdict == Verdict::failed && existed) {
        const std::string whyNotWritable = found.message;
        Inspection reading = inspectForReading(dbPath);
        if (reading.verdict == Verdict::usable) {
            line = "Preferences file " + dbPath + " cannot be written (" + whyNotWritable +
                   "); opened it read-only" + withoutWalNote(reading) + ", so changes will not be saved";
            return std::unique_ptr<PreferencesStore>(
                new PreferencesStore(dbPath, reading.db, true, true, std::move(reading.values)));
        }
        // Reading can reveal damage or a foreign database that the write attempt could not see.
        // That verdict takes over and the file is moved aside below; if reading failed as well,
        // the message of the write attempt is kept.
        if (reading.verdict != Verdict::failed) found = std::move(reading);
    }

    std::string problem;
    if (found.verdict == Verdict::damaged || found.verdict == Verdict::foreign) {
        const bool foreign = found.verdict == Verdict::foreign;
        const std::string what = foreign ? "is a database of another program (" + found.message + ")"
                                         : "is not a usable database (" + found.message + ")";
        std::error_code moveError;
        // The move has to come before the next inspection, which uses the same path and would
        // otherwise meet the same file again.
        const std::string aside = storefile::moveAside(dbPath, foreign ? "foreign" : "damaged", moveError);
        if (!moveError) {
            Inspection fresh = storefile::inspect(dbPath, Access::readWrite);
            if (fresh.verdict == Verdict::usable) {
                line = "Preferences file " + dbPath + " " + what + "; kept it as " + aside +
                       " and started a fresh one";
                std::unique_ptr<PreferencesStore> store(
                    new PreferencesStore(dbPath, fresh.db, true, false, std::move(fresh.values)));
                store->keptAside_ = aside;
                return store;
            }
            // The old file stays under its new name in this case; the message gives that name so
            // that it can be found.
            problem =
                what + "; kept it as " + aside + " but cannot start a fresh one (" + fresh.message + ")";
        } else {
            problem = what + " and cannot be moved aside (" + moveError.message() + ")";
        }
    } else {
        problem = "cannot be opened (" + found.message + ")";
    }
    line = "Preferences file " + dbPath + " " + problem;
    return nullptr;
}

// Unlike openFile(), this never moves a file aside: damaged and foreign files are only reported
// through `problem`. A path with nothing at it is no error and gives an empty read-only store,
// with `problem` untouched.
std::unique_ptr<PreferencesStore> PreferencesStore::openForReading(
    const std::string& dbPath, std::string& problem, const std::vector<std::string>& checkedTables) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dbPath, ec))) return inMemory(dbPath, true);
    Inspection found = precheck(dbPath);
    if (found.verdict != Verdict::damaged)
        found = inspectForReading(dbPath, checkedTables.empty() ? nullptr : &checkedTables);
    switch (found.verdict) {
        case Verdict::usable:
            return std::unique_ptr<PreferencesStore>(
                new PreferencesStore(dbPath, found.db, true, true, std::move(found.values)));
        case Verdict::damaged:
            problem = "Preferences file " + dbPath + " is not a usable database (" + found.message + ")";
            break;
        case Verdict::foreign:
            problem =
                "Preferences file " + dbPath + " is a database of another program (" + found.message + ")";
            break;
        case Verdict::failed:
            problem = "Preferences file " + dbPath + " cannot be read (" + found.message + ")";
            break;
    }
    return nullptr;
}

// Takes over `db`, which the destructor closes. `values` is the starting content and is not marked
// dirty, so a store that is only read writes nothing.
PreferencesStore::PreferencesStore(std::string path, sqlite3* db, bool persistent, bool readOnly,
                                   std::map<std::string, Value> values)
    : path_(std::move(path)),
      db_(db),
      persistent_(persistent),
      readOnly_(readOnly),
      values_(std::move(values)) {
    // A failed prepare does not fail the construction: upsert_ stays null, and flush() reports it
    // once there is something to save.
    if (db_ != nullptr && !readOnly_ && sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK)
        upsert_ = nullptr;
}

// The order matters: flush() needs the statement, and the statement is finalized before its
// connection is closed. Both SQLite calls accept null.
PreferencesStore::~PreferencesStore() {
    flush();
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PreferencesStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

std::optional<PreferencesStore::Value> PreferencesStore::value(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

// A key that holds a number gives `def`; nothing is converted. getFloat() treats text the same
// way.
std::string PreferencesStore::getString(const std::string& key, const std::string& def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return def;
}

float PreferencesStore::getFloat(const std::string& key, float def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    if (const auto* number = std::get_if<float>(&found->second)) return *number;
    return def;
}

// The key is marked even when the value is unchanged. Several calls for one key before a flush
// cost one write, since flush() takes the value from the map at that time.
void PreferencesStore::set(const std::string& key, Value value) {
    values_.insert_or_assign(key, std::move(value));
    dirty_.insert(key);
}

void PreferencesStore::setString(const std::string& key, std::string value) {
    set(key, std::move(value));
}

void PreferencesStore::setFloat(const std::string& key, float value) {
    set(key, value);
}

bool PreferencesStore::flush() {
    // With nothing to write, even a read-only store succeeds, and lastFlush_ keeps the figures of
    // the flush before.
    if (dirty_.empty()) return true;
    lastFlush_ = {};
    if (readOnly_) {
        log::error("Cannot save preferences to " + path_ + ": the file is opened read-only");
        return false;
    }
    if (upsert_ == nullptr) {
        log::error("Cannot save preferences to " + path_ + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "no database"));
        return false;
    }
    FlushStats stats;
    // IMMEDIATE takes the write lock at the start, so a file locked by another writer fails here
    // and not after some keys have been written.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto key = dirty_.begin(); code == SQLITE_OK && key != dirty_.end(); ++key) {
        // set() puts a key in values_ before marking it dirty, so at() finds it.
        const Value& value = values_.at(*key);
        // SQLITE_STATIC makes SQLite use these bytes without copying them. They belong to dirty_
        // and values_, so neither may change before the bindings are cleared below.
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (const auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(upsert_, 2, kTypeString, -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            sqlite3_bind_null(upsert_, 4);
            // Counts value bytes only, not keys: the text "abc" and one float make 3 + 4 = 7.
            stats.valueBytesWritten += text->size();
        } else {
            sqlite3_bind_text(upsert_, 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_double(upsert_, 4, static_cast<double>(std::get<float>(value)));
            stats.valueBytesWritten += sizeof(float);
        }
        code = sqlite3_step(upsert_);
        // SQLITE_DONE is how a step without result rows reports success; turned into SQLITE_OK, it
        // lets the loop go on.
        if (code == SQLITE_DONE) code = SQLITE_OK;
        // A statement must be reset before it can be bound again. The result is ignored because
        // `code` already holds the error of the step.
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        ++stats.keysWritten;
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        // Copied before the rollback, which would replace the connection's error text.
        const std::string message = sqlite3_errmsg(db_);
        // Autocommit is off only while a transaction is open. BEGIN may have failed, or SQLite may
        // have rolled back by itself on an error such as a full disk, and then there is nothing to
        // undo.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        log::error("Cannot save preferences to " + path_ + ": " + message);
        return false;
    }
    // Cleared only after the commit, so after a failure every key stays dirty and the next flush()
    // tries them all again.
    dirty_.clear();
    lastFlush_ = stats;
    return true;
}

std::vector<PreferencesStore::Entry> PreferencesStore::entries() const {
    std::vector<Entry> result;
    result.reserve(values_.size());
    // The entries come out in the map's order, sorted by key, and include changes not yet flushed.
    for (const auto& [key, value] : values_) result.push_back({key, value});
    return result;
}

}  // namespace engine
