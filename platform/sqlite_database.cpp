// SQLite connection: open with WAL, a whole-file check and a check of our tables' shapes, damaged files set
// aside, in-memory fallback, statements with bound parameters.
#include "platform/sqlite_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Opens the game's SQLite file and wraps the connection and its prepared statements. Open passes
// the path to TryOpen, which either yields a fully checked connection or sorts the failure into
// damaged or unusable; damage leads to a rename and a second try, and whatever still fails ends in
// an in-memory database. After that, SQL runs through Exec or through Prepare, Bind, Step and
// Reset. A Statement collects errors in one flag, so a chain of calls needs a single check at its
// end. Statements borrow the connection and must be destroyed before their Database.
std::string LocalTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// A name next to file that nothing uses yet: trundlo.db.corrupt-20240131-101500[-N].
fs::path SetAsideName(const fs::path& file) {
    // The stamp has one-second resolution, so a second file set aside within the same second gets
    // "-1", the next "-2". If exists itself fails it returns false, which ends the loop with the
    // current candidate.
    const std::string base = file.string() + ".corrupt-" + LocalTimeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The difference decides what happens to the player's file: Open renames a Damaged one away but
// leaves an Unusable one where it is. A file that is merely locked or read-only must therefore
// never be classed as Damaged.
enum class OpenResult { Ok, Damaged, Unusable };

// Empty when every table of ours that the file has is of our shape; else what differs.
std::string ShapeProblem(sqlite3* db, std::span<const TableShape> tables, int& rc) {
    // Two results come back: rc tells whether the query itself worked, the returned text whether a
    // shape differs. Callers must look at rc first, since the text is also empty when the query
    // failed.
    rc = SQLITE_OK;
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info(?1)", -1, &info, nullptr);
    if (rc != SQLITE_OK) return {};
    std::string problem;
    for (const TableShape& table : tables) {
        sqlite3_bind_text(info, 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::pair<std::string, int>> columns;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)),
                                 sqlite3_column_int(info, 1));
        sqlite3_reset(info);
        // A finished read ends in SQLITE_DONE, which is turned into SQLITE_OK so that the caller
        // sees only real failures. Any other code leaves the loop unchanged and reaches the caller
        // through rc.
        if (rc != SQLITE_DONE) break;
        rc = SQLITE_OK;
        if (columns.empty()) continue;  // not made yet: its store creates it
        auto find = [&](const std::string& name) {
            return std::find_if(columns.begin(), columns.end(),
                                [&](const auto& c) { return c.first == name; });
        };
        // Only missing columns count; extra ones in the file are accepted. The first difference
        // found ends the whole check.
        for (const std::string& column : table.columns) {
            if (find(column) != columns.end()) continue;
            problem = "table " + table.name + " has no column " + column;
            break;
        }
        // The pk value is 0 for a column outside the primary key, otherwise its position in the
        // key counted from 1. An empty key in the shape skips this test.
        if (problem.empty() && !table.key.empty() && find(table.key)->second == 0)
            problem = "table " + table.name + " has no primary key " + table.key;
        if (!problem.empty()) break;
    }
    sqlite3_finalize(info);
    return problem;
}

// Opens and prepares a connection; classifies a failure as a damaged file or one that cannot be used.
OpenResult TryOpen(const fs::path& file, std::span<const TableShape> tables, sqlite3** out,
                   std::string& reason) {
    *out = nullptr;
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, which is why only one thread at a
    // time may use it. CREATE lets the same call start a fresh file after a damaged one was moved
    // away.
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        // The message belongs to the connection, so it is copied into reason before the close.
        // SQLite usually hands back a handle even when opening failed, and that handle must be
        // closed too.
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        // Extended codes keep the primary code in the low byte. SQLITE_CORRUPT_INDEX is 779, and
        // 779 & 0xff is 11, SQLITE_CORRUPT, so a damaged index counts as damage; without the mask
        // it would come out as Unusable.
        int primary = code & 0xff;
        return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? OpenResult::Damaged
                                                                       : OpenResult::Unusable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // A file we may not write would fail every save one by one; treat it as unusable up front.
    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = "the file is read-only";
        sqlite3_close(db);
        return OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db, 2000);
    // journal_mode reads the header: a file that is not a database fails here.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A sound header over damaged pages, or a damaged index, shows up in the full check (the file is small).
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A sound database gives one row reading "ok"; otherwise the rows describe problems, and the
    // first is enough for the log. The text is copied before finalize, which frees the column's
    // memory.
    rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    // Runs last because it relies on readable pages. A fresh file has no tables yet and passes.
    std::string problem = ShapeProblem(db, tables, rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (!problem.empty()) {
        reason = problem;
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    *out = db;
    return OpenResult::Ok;
}

// Moves the damaged file and its journal files aside together; false if the main file could not be moved.
bool MoveAside(const fs::path& file, const fs::path& target) {
    std::error_code ec;
    // The main file goes first: if that rename fails, nothing has moved and Open can report the
    // file as untouched.
    fs::rename(file, target, ec);
    if (ec) return false;
    // The journals take the new main name plus their suffix, because SQLite finds a journal by
    // that name. The set-aside copy keeps commits that were still in its -wal, and the fresh
    // database does not meet a journal of the old one.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = file.string() + suffix;
        if (fs::exists(from, ec)) fs::rename(from, target.string() + suffix, ec);
    }
    return true;
}

}  // namespace

// Takes ownership of the handle, which the destructor closes.
Database::Database(sqlite3* handle, std::filesystem::path file, bool persistent)
    : handle_(handle),
      sink_([](const std::string& line) { engine::Log::Line(line); }),
      file_(std::move(file)),
      persistent_(persistent) {}

void Database::Report(const std::string& line) const {
    if (sink_) sink_(line);
}

// Autocommit is off from BEGIN until COMMIT or ROLLBACK, so 0 means a transaction is open.
bool Database::InTransaction() const {
    return sqlite3_get_autocommit(handle_) == 0;
}

Database::~Database() {
    // sqlite3_close refuses to close while a statement is unfinalized, so each Statement has to be
    // gone by now.
    sqlite3_close(handle_);
}

std::shared_ptr<Database> Database::OpenInMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // Only an out-of-memory condition gets here; nothing sensible can continue.
        engine::Log::Line("database: cannot create an in-memory database");
        std::abort();
    }
    return std::shared_ptr<Database>(new Database(db, {}, false));
}

std::shared_ptr<Database> Database::Open(const std::filesystem::path& file,
                                         std::span<const TableShape> tables) {
    sqlite3* db = nullptr;
    std::string reason;
    OpenResult result = TryOpen(file, tables, &db, reason);
    if (result == OpenResult::Ok) return std::shared_ptr<Database>(new Database(db, file, true));

    if (result == OpenResult::Damaged) {
        fs::path aside = SetAsideName(file);
        if (MoveAside(file, aside)) {
            std::string freshReason;
            // The second try has its own reason text, so the log can name both the original damage
            // and why the fresh start failed.
            if (TryOpen(file, tables, &db, freshReason) == OpenResult::Ok) {
                engine::Log::Line("database: " + file.string() + " is damaged (" + reason +
                                  "); moved it to " + aside.string() + " and started a fresh one");
                auto opened = std::shared_ptr<Database>(new Database(db, file, true));
                opened->setAside_ = aside;
                return opened;
            }
            engine::Log::Line("database: " + file.string() + " is damaged (" + reason + "); moved it to " +
                              aside.string() + " but cannot start a fresh one (" + freshReason +
                              "); this session keeps its data in memory only");
            auto memory = OpenInMemory();
            // SetAside is filled in for the in-memory fallback too, so a caller can learn of the
            // moved file even when IsPersistent is false.
            memory->setAside_ = aside;
            return memory;
        }
        engine::Log::Line("database: " + file.string() + " is damaged (" + reason +
                          ") and cannot be moved aside; it is left untouched and this session keeps its data "
                          "in memory only");
        return OpenInMemory();
    }
    engine::Log::Line("database: cannot open " + file.string() + " (" + reason +
                      "); this session keeps its data in memory only");
    return OpenInMemory();
}

bool Database::Exec(std::string_view sql) {
    const std::string text(sql);  // sqlite3_exec reads up to a NUL, which a view need not have
    return Exec(text.c_str());
}

bool Database::Exec(const char* sql) {
    // The writer switches its sync level and opens and ends transactions through here: no copy of the
    // text, so its commits allocate nothing of ours.
    char* error = nullptr;
    // The text may hold several statements separated by semicolons. SQLite stops at the first that
    // fails, and earlier ones stay in effect unless a surrounding transaction is rolled back.
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    Report(std::string("database: ") + (error ? error : "error") + " in " + sql);
    sqlite3_free(error);
    return false;
}

Database::Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed along, so the view needs no NUL at its end. Only the first statement in
    // the text is compiled.
    if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        Report("database: " + ErrorMessage() + " in " + std::string(sql));
        // An empty Statement can still be chained: Bind does nothing, Step returns false and
        // clears the flag, so Run reports the failure without a check here.
        return {};
    }
    return Statement(this, stmt);
}

std::string Database::ErrorMessage() const {
    return sqlite3_errmsg(handle_);
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(handle_);
}

Database::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Database::Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), ok_(other.ok_) {
    // Leaves one owner for the statement; finalizing the null left behind does nothing.
    other.stmt_ = nullptr;
}

Database::Statement& Database::Statement::operator=(Statement&& other) noexcept {
    // Without this test, assigning a statement to itself would finalize it and then keep the dead
    // pointer.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        ok_ = other.ok_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Database::Statement& Database::Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view's memory may go away right after
    // the call. A failed bind stays recorded until Reset, and Step then refuses to run with a
    // parameter missing.
    if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) != SQLITE_OK)
        ok_ = false;
    return *this;
}

Database::Statement& Database::Statement::Bind(int index, std::int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

Database::Statement& Database::Statement::Bind(int index, double value) {
    if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

bool Database::Statement::Step() {
    if (!stmt_ || !ok_) {
        ok_ = false;
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) ok_ = false;
    return false;
}

bool Database::Statement::Run() {
    while (Step()) {
    }
    // The flag is read before Reset sets it back to true. After Run on a prepared statement, use
    // the returned value, since Ok() no longer shows the failure.
    bool ok = ok_;
    Reset();
    return ok;
}

void Database::Statement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // A plain sqlite3_reset keeps the bound values. Clearing them means every parameter has to be
    // bound again before the next run, and none carries over by accident.
    sqlite3_clear_bindings(stmt_);
    ok_ = true;
}

std::string Database::Statement::Text(int column) const {
    const unsigned char* text = stmt_ ? sqlite3_column_text(stmt_, column) : nullptr;
    if (!text) return {};
    // sqlite3_column_text comes first because it may convert the value, and the byte count must
    // describe the converted text. Using the count keeps any NUL inside the text; a NULL column
    // gives an empty string.
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column));
}

std::int64_t Database::Statement::Int64(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double Database::Statement::Double(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}

}  // namespace platform
