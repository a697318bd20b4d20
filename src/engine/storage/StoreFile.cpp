#include "engine/storage/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace engine::storefile {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTableName = "preferences";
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
constexpr const char* kSelectTables =
    "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE "
    "'\\'"
    " ORDER BY name";

// Companion files that SQLite keeps beside a database; they belong to it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs `sql` and hands each row to `row`; returns SQLite's result code.
template <typename Row>
int eachRow(sqlite3* db, const char* sql, Row row) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int loadValues(sqlite3* db, std::map<std::string, Value>& values) {
    return eachRow(db, kSelectAll, [&](sqlite3_stmt* statement) {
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
    });
}

// A file name as a URI path: every byte outside the unreserved set is percent-encoded,
// so that a '?', '#' or '%' in a folder name stays part of the name.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool saysContentIsBad(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
    return false;
}

std::vector<std::string>& sharedTables() {
    static std::vector<std::string> names;
    return names;
}

bool isSharedTable(const std::string& name) {
    for (const std::string& shared : sharedTables())
        if (shared == name) return true;
    return false;
}

class Inspector {
public:
    Inspector(const std::string& path, Access access, const std::vector<std::string>* checked)
        : path_(path), access_(access), checked_(checked) {}

    Inspection run() {
        open();
        if (result_.db != nullptr && checkIntegrity() && readTables() && readRows() &&
            (access_ != Access::readWrite || prepareForWriting())) {
            result_.verdict = Verdict::usable;
            if (access_ == Access::readWrite)
                sqlite3_db_config(result_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            return std::move(result_);
        }
        if (result_.db != nullptr) {
            if (!sqlite3_get_autocommit(result_.db))
                sqlite3_exec(result_.db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(result_.db);
            result_.db = nullptr;
        }
        result_.values.clear();
        return std::move(result_);
    }

private:
    void open() {
        std::error_code ec;
        const auto walSize = fs::file_size(path_ + "-wal", ec);
        const bool walHoldsFrames = !ec && walSize > 0;
        int flags = SQLITE_OPEN_READONLY;
        std::string name = path_;
        if (access_ == Access::readWrite) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (access_ == Access::readTidily) flags = SQLITE_OPEN_READWRITE;
        if (access_ == Access::immutable) {
            flags |= SQLITE_OPEN_URI;
            name = immutableUri(path_);
            result_.walIgnored = walHoldsFrames;
        }
        const int code = sqlite3_open_v2(name.c_str(), &result_.db, flags, nullptr);
        if (code != SQLITE_OK) {
            fail(code);
            return;
        }
        // Until the content has passed, closing must not fold the frames of a -wal into
        // the file. A -wal that SQLite makes now holds nothing, and the close may tidy it.
        if (walHoldsFrames) sqlite3_db_config(result_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(result_.db, kBusyTimeoutMs);
        if (access_ == Access::readTidily)
            sqlite3_exec(result_.db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }

    bool fail(int code, std::string message = {}) {
        result_.code = code;
        if (message.empty())
            message = result_.db != nullptr ? sqlite3_errmsg(result_.db) : sqlite3_errstr(code);
        result_.message = std::move(message);
        result_.verdict = saysContentIsBad(code) ? Verdict::damaged : Verdict::failed;
        return false;
    }

    bool damaged(std::string message) {
        fail(SQLITE_CORRUPT, std::move(message));
        result_.verdict = Verdict::damaged;
        return false;
    }

    bool checkIntegrity() {
        if (checked_) return checkTables();
        return checkOne("PRAGMA quick_check");
    }

    bool checkOne(const std::string& sql) {
        std::string first;
        const int code = eachRow(result_.db, sql.c_str(), [&](sqlite3_stmt* statement) {
            if (first.empty()) first = columnText(statement, 0);
        });
        if (code != SQLITE_OK) return fail(code);
        if (first != "ok") return damaged("integrity check: " + first);
        return true;
    }

    // Our table and the named ones that the file holds, each with its indexes: the whole
    // file's check reads every page, a third of a second for a file of 100 MB.
    bool checkTables() {
        std::vector<std::string> present;
        const int code = eachRow(result_.db, kSelectTables, [&](sqlite3_stmt* statement) {
            std::string name = columnText(statement, 0);
            if (name == kTableName || std::find(checked_->begin(), checked_->end(), name) != checked_->end())
                present.push_back(std::move(name));
        });
        if (code != SQLITE_OK) return fail(code);
        for (const std::string& name : present) {
            std::string quoted;
            for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            if (!checkOne("PRAGMA quick_check(\"" + quoted + "\")")) return false;
        }
        return true;
    }

    bool readTables() {
        std::vector<std::string> others;
        bool hasShared = false;
        const int code = eachRow(result_.db, kSelectTables, [&](sqlite3_stmt* statement) {
            std::string name = columnText(statement, 0);
            if (name == kTableName)
                result_.hasTable = true;
            else if (isSharedTable(name))
                hasShared = true;
            else
                others.push_back(std::move(name));
        });
        if (code != SQLITE_OK) return fail(code);
        // A file holding our table (or the program's other stores) is the player's store
        // whatever else it holds: a newer version of the program may have added tables
        // of its own, and moving the file aside for them would cost the player everything
        // in it. Tables we do not know are left alone.
        if (others.empty() || result_.hasTable || hasShared) return true;
        std::string list;
        for (const std::string& name : others) list += (list.empty() ? "" : ", ") + name;
        fail(SQLITE_OK, "it holds the tables of another program: " + list);
        result_.verdict = Verdict::foreign;
        return false;
    }

    bool readRows() {
        if (!result_.hasTable) return true;
        const int code = loadValues(result_.db, result_.values);
        if (code == SQLITE_OK) return true;
        fail(code);
        // Our table with other columns: a file of the same name written by something else.
        if ((code & 0xFF) == SQLITE_ERROR) result_.verdict = Verdict::damaged;
        return false;
    }

    bool prepareForWriting() {
        // Beginning a write takes the locks a flush needs; it fails when the -shm could
        // only be opened read-only or the file is write-protected. Nothing is written.
        int code = sqlite3_exec(result_.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) code = sqlite3_exec(result_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK && !result_.hasTable)
            code = sqlite3_exec(result_.db, kSchema, nullptr, nullptr, nullptr);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (code != SQLITE_OK) break;
            code = sqlite3_exec(result_.db, sql, nullptr, nullptr, nullptr);
        }
        if (code != SQLITE_OK) return fail(code);
        result_.hasTable = true;
        return true;
    }

    const std::string& path_;
    Access access_;
    const std::vector<std::string>* checked_;  // null: the whole file is checked
    Inspection result_;
};

}  // namespace

void shareFileWith(const std::vector<std::string>& tableNames) {
    for (const std::string& name : tableNames)
        if (!isSharedTable(name)) sharedTables().push_back(name);
}

Inspection inspect(const std::string& path, Access access, const std::vector<std::string>* checkedTables) {
    return Inspector(path, access, checkedTables).run();
}

std::string immutableUri(const std::string& path) {
    return uriPath(path) + "?immutable=1";
}

bool canFullyWrite(const std::string& path) {
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // A file that is missing, or goes between two looks (another process's last
    // connection tidying its -wal and -shm away), is no file that cannot be written.
    auto writableOrGone = [](const std::string& file) {
        return ::access(file.c_str(), R_OK | W_OK) == 0 || errno == ENOENT;
    };
    if (!writableOrGone(path)) return false;
    for (const char* suffix : {"-wal", "-shm"})
        if (!writableOrGone(path + suffix)) return false;
    return true;
}

bool lacksDatabaseHeader(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kHeader] = {};
    in.read(head, sizeof head);
    const auto got = in.gcount();
    if (got == 0) return false;  // an empty file is a valid empty database
    return got < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
}

std::string moveAside(const std::string& path, const std::string& label, std::error_code& ec) {
    const std::string stem = path + "." + label + "-" + utcStamp();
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

}  // namespace engine::storefile
