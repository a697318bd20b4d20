#pragma once
// The race history's small SQLite helpers, shared by the files of the history store.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace game::historysql {

inline std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return code_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return s_; }
    void text(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void text(int i, const std::optional<std::string>& v) {
        if (v)
            text(i, *v);
        else
            sqlite3_bind_null(s_, i);
    }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    void integer(int i, std::optional<int> v) {
        if (v)
            sqlite3_bind_int64(s_, i, *v);
        else
            sqlite3_bind_null(s_, i);
    }
    void real(int i, std::optional<double> v) {
        if (v)
            sqlite3_bind_double(s_, i, *v);
        else
            sqlite3_bind_null(s_, i);
    }
    int step() { return sqlite3_step(s_); }

private:
    sqlite3_stmt* s_ = nullptr;
    int code_ = SQLITE_OK;
};

inline std::optional<int> optionalInt(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return static_cast<int>(sqlite3_column_int64(s, column));
}

// True when `column` holds a whole number as SQLite keeps one. A seed or place written as
// text or as a fraction by another program would read as some other number (text as 0,
// 1e300 as the largest integer).
inline bool holdsInteger(sqlite3_stmt* s, int column) {
    return sqlite3_column_type(s, column) == SQLITE_INTEGER;
}

// True when `column` holds a number (a whole one or not); text reads as 0.
inline bool holdsNumber(sqlite3_stmt* s, int column) {
    const int type = sqlite3_column_type(s, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

inline std::optional<double> optionalReal(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(s, column);
}

}  // namespace game::historysql
