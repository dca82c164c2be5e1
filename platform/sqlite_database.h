// platform::Database: the game's one SQLite file (preferences, local game-service data, event tables).
// Opening never fails: a damaged file (or one whose tables have another shape than ours) is renamed aside and
// a fresh one started; a file that cannot be opened at all gives an in-memory database for this session. One
// log line says which. SQL text is always fixed; values go in through bound parameters only. A connection is
// used by one thread at a time: after opening, the game hands it to its SqliteWriter.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A table the game relies on: when the file has it, it must have these columns, and key (when given) must be
// its primary key. Anything else is treated like damage, as every write to it would fail.
struct TableShape {
    std::string name;
    std::vector<std::string> columns;
    std::string key;
};

class Database {
public:
    // Opens (or creates) the file in WAL mode, checks it whole (integrity_check) and checks the shape of the
    // tables given. Commits are synced in full until a SqliteWriter takes over the connection.
    static std::shared_ptr<Database> Open(const std::filesystem::path& file,
                                          std::span<const TableShape> tables = {});
    static std::shared_ptr<Database> OpenInMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // False for the in-memory fallback: nothing reaches the disk this session.
    bool IsPersistent() const { return persistent_; }
    const std::filesystem::path& File() const { return file_; }
    // Where a damaged file was moved to during Open (empty when nothing was set aside).
    const std::filesystem::path& SetAside() const { return setAside_; }

    // Runs fixed SQL without parameters (schema). Reports to the error sink and returns false on failure.
    bool Exec(std::string_view sql);
    // The same for text that already ends in a NUL (a literal): run as it is, with no copy.
    bool Exec(const char* sql);
    // Where failed statements are reported: the log by default; null for a connection whose owner reports
    // failures itself.
    void SetErrorSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    // True inside an open transaction.
    bool InTransaction() const;

    // One prepared statement. Parameters are numbered from 1, columns from 0.
    class Statement {
    public:
        Statement() = default;
        ~Statement();
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&& other) noexcept;
        bool Valid() const { return stmt_ != nullptr; }
        Statement& Bind(int index, std::string_view text);
        Statement& Bind(int index, std::int64_t value);
        Statement& Bind(int index, double value);
        // Advances: true while a row is available. On completion or error returns false; Ok() tells which.
        bool Step();
        bool Ok() const { return ok_; }
        // Runs to completion; true when it finished without error.
        bool Run();
        void Reset();
        std::string Text(int column) const;
        std::int64_t Int64(int column) const;
        double Double(int column) const;

    private:
        friend class Database;
        Statement(Database* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
        Database* db_ = nullptr;
        sqlite3_stmt* stmt_ = nullptr;
        bool ok_ = true;
    };
    Statement Prepare(std::string_view sql);

    // The last error text of the connection (for log lines).
    std::string ErrorMessage() const;
    // The rowid of the last row inserted on this connection.
    std::int64_t LastInsertId() const;

private:
    Database(sqlite3* handle, std::filesystem::path file, bool persistent);
    void Report(const std::string& line) const;
    sqlite3* handle_ = nullptr;
    std::function<void(const std::string&)> sink_;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    bool persistent_ = false;
};

}  // namespace platform
