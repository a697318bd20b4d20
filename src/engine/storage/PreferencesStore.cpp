#include "engine/storage/PreferencesStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";
constexpr const char* kTypeString = "string";
constexpr const char* kTypeFloat = "float";
// Long enough to ride out a short write by the `prefs` command in another process.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('string', 'float')),"
    " text_value TEXT,"
    " real_value REAL"
    ") WITHOUT ROWID";

constexpr const char* kSelectAll = "SELECT key, type, text_value, real_value FROM preferences";

constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, text_value, real_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, text_value = excluded.text_value,"
    " real_value = excluded.real_value";

// Companion files that SQLite keeps beside a database; they belong to it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct Opened {
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    std::string message;
    std::map<std::string, PreferencesStore::Value> values;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

int loadValues(sqlite3* db, std::map<std::string, PreferencesStore::Value>& values) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, kSelectAll, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key = columnText(statement, 0);
        const std::string type = columnText(statement, 1);
        if (type == kTypeString) {
            values.emplace(std::move(key), columnText(statement, 2));
        } else if (type == kTypeFloat) {
            // SQLite stores a NaN as NULL.
            const float value = sqlite3_column_type(statement, 3) == SQLITE_NULL
                                    ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(statement, 3));
            values.emplace(std::move(key), value);
        }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

Opened tryOpen(const std::string& path) {
    Opened result;
    result.code =
        sqlite3_open_v2(path.c_str(), &result.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result.code == SQLITE_OK) {
        sqlite3_busy_timeout(result.db, kBusyTimeoutMs);
        // The content is checked (the first statement reads the header, the select our
        // columns) before WAL mode is switched on, because that switch rewrites the header
        // of a file that may turn out not to be ours and is then to be kept as it was.
        result.code = sqlite3_exec(result.db, kSchema, nullptr, nullptr, nullptr);
        if (result.code == SQLITE_OK) result.code = loadValues(result.db, result.values);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (result.code != SQLITE_OK) break;
            result.code = sqlite3_exec(result.db, sql, nullptr, nullptr, nullptr);
        }
    }
    if (result.code != SQLITE_OK) {
        result.message = result.db != nullptr ? sqlite3_errmsg(result.db) : sqlite3_errstr(result.code);
        sqlite3_close_v2(result.db);
        result.db = nullptr;
        result.values.clear();
    }
    return result;
}

// Failures that say the file itself is unusable. Others (busy, read-only, I/O, a
// missing folder) say nothing about its content, so the file is left alone.
bool isDamaged(int code, bool fileExists) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // our table exists with other columns: not our database
            return true;
        case SQLITE_CANTOPEN:
            return fileExists;  // e.g. a folder of that name
        default:
            return false;
    }
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// SQLite opens a file's -wal and -shm before it reads the header, and deletes them when
// the connection closes; a file that is plainly not a database is therefore recognised
// here, before SQLite sees it, so that its companions are kept with it.
bool lacksDatabaseHeader(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kHeader] = {};
    in.read(head, sizeof head);
    const auto got = in.gcount();
    if (got == 0) return false;  // an empty file is a valid empty database
    return got < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
    return false;
}

// Renames the file and its companions to a name that is not taken yet. Returns the new
// name of the file; `ec` tells why nothing or not everything could be moved.
std::string moveAside(const std::string& path, std::error_code& ec) {
    const std::string stem = path + ".damaged-" + utcStamp();
    std::string aside = stem;
    for (int n = 2; anyExists(aside); ++n) aside = stem + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return aside;
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code missing;
        if (!fs::exists(fs::symlink_status(path + suffix, missing))) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) return aside;
    }
    return aside;
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::open(const std::string& dbPath) {
    const bool inMemory = dbPath == kMemoryPath;
    std::error_code ec;
    const bool existed = !inMemory && fs::exists(fs::symlink_status(dbPath, ec));

    Opened opened;
    if (existed && fs::is_regular_file(dbPath, ec) && lacksDatabaseHeader(dbPath)) {
        opened.code = SQLITE_NOTADB;
        opened.message = sqlite3_errstr(SQLITE_NOTADB);
    } else {
        opened = tryOpen(dbPath);
    }
    if (opened.code == SQLITE_OK)
        return std::unique_ptr<PreferencesStore>(
            new PreferencesStore(dbPath, opened.db, !inMemory, std::move(opened.values)));

    std::string problem;
    if (!inMemory && isDamaged(opened.code, existed)) {
        std::error_code moveError;
        const std::string aside = moveAside(dbPath, moveError);
        if (!moveError) {
            Opened fresh = tryOpen(dbPath);
            if (fresh.code == SQLITE_OK) {
                log::error("Preferences file " + dbPath + " is not a usable database (" + opened.message +
                           "); kept it as " + aside + " and started a fresh one");
                return std::unique_ptr<PreferencesStore>(
                    new PreferencesStore(dbPath, fresh.db, true, std::move(fresh.values)));
            }
            problem = "is not a usable database (" + opened.message + "); kept it as " + aside +
                      " but cannot start a fresh one (" + fresh.message + ")";
        } else {
            problem = "is not a usable database (" + opened.message + ") and cannot be moved aside (" +
                      moveError.message() + ")";
        }
    } else {
        problem = "cannot be opened (" + opened.message + ")";
    }
    log::error("Preferences file " + dbPath + " " + problem + "; settings are kept in memory only");
    Opened memory = tryOpen(kMemoryPath);
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(dbPath, memory.db, false, {}));
}

PreferencesStore::PreferencesStore(std::string path, sqlite3* db, bool persistent,
                                   std::map<std::string, Value> values)
    : path_(std::move(path)), db_(db), persistent_(persistent), values_(std::move(values)) {
    if (db_ != nullptr && sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK)
        upsert_ = nullptr;
}

PreferencesStore::~PreferencesStore() {
    flush();
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PreferencesStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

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

void PreferencesStore::flush() {
    if (dirty_.empty()) return;
    lastFlush_ = {};
    if (upsert_ == nullptr) {
        log::error("Cannot save preferences to " + path_ + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "no database"));
        return;
    }
    FlushStats stats;
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto key = dirty_.begin(); code == SQLITE_OK && key != dirty_.end(); ++key) {
        const Value& value = values_.at(*key);
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (const auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(upsert_, 2, kTypeString, -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            sqlite3_bind_null(upsert_, 4);
            stats.valueBytesWritten += text->size();
        } else {
            sqlite3_bind_text(upsert_, 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_double(upsert_, 4, static_cast<double>(std::get<float>(value)));
            stats.valueBytesWritten += sizeof(float);
        }
        code = sqlite3_step(upsert_);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        ++stats.keysWritten;
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        log::error("Cannot save preferences to " + path_ + ": " + message);
        return;
    }
    dirty_.clear();
    lastFlush_ = stats;
}

std::vector<PreferencesStore::Entry> PreferencesStore::entries() const {
    std::vector<Entry> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_) result.push_back({key, value});
    return result;
}

}  // namespace engine
