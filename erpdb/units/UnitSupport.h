#pragma once

// Private toolkit of the stored units: errors with Oracle-like messages, prepared statements
// on the caller's connection, savepoints, arguments and results of scalar units.

#include "erpdb/units/StatementCache.h"
#include "erpdb/units/StoredUnits.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sqlite3.h>

namespace erp::erpdb::units {

// An error a unit raises towards its caller; the message is what the user reads.
class UnitError : public std::runtime_error {
public:
    explicit UnitError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Raises "ORA-<code>: <message>", the form the ERP's own packages use for their checks.
[[noreturn]] void raise(int code, const QString& message);

// Application error codes of the units (RAISE_APPLICATION_ERROR range).
enum ErrorCode : int {
    kNotFound = -20001,     // order, occurrence or invoice does not exist
    kMismatch = -20002,     // keys that do not belong together
    kSettled = -20003,      // purchase order already settled
    kBadArgument = -20004,  // argument missing or out of its domain
    kUndoConflict = -20005, // undo would overwrite changes made afterwards
    kUnrecorded = -20006,   // undo of order changes that were never recorded
};

// A prepared statement on the caller's connection. Steps run inside whatever transaction the
// caller has open; failures become UnitError with SQLite's own message. The statement is
// taken from the connection's kept ones and given back when this ends (see StatementCache).
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bindNull(int index);
    Statement& bind(int index, double value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, sqlite3_value* value);
    Statement& bind(int index, const std::optional<double>& value);

    bool next();  // true while a row is available
    void run();   // runs to completion, ignoring rows
    void reset(); // ready to run again with new bindings

    bool isNull(int column) const;
    double number(int column) const;
    std::optional<double> optNumber(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    sqlite3_value* value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    int parameterCount() const;

private:
    [[noreturn]] void failed() const;
    sqlite3* db_;
    QString sql_;
    TakenStatement taken_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Makes a unit's writes all-or-nothing inside the caller's transaction: a savepoint that is
// released when the unit succeeds and rolled back when it fails, so a failing procedure leaves
// no half-done change behind even in autocommit mode. Never commits the caller's work.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    sqlite3* db_;
    bool open_ = true;
};

// The one-row, one-column answer of a query, or nothing when it has no row or a NULL.
std::optional<double> queryNumber(sqlite3* db, const QString& sql, const std::vector<double>& keys);

// Runs a statement with numeric bindings and reports how many rows it changed.
int execute(sqlite3* db, const QString& sql, const std::vector<double>& keys);

// The arguments of one call of a scalar unit.
class Arguments {
public:
    // A table function's arguments may be missing (nullptr): they read as NULL.
    Arguments(int count, sqlite3_value* const* values) : count_(count), values_(values) {}
    int count() const { return count_; }
    sqlite3_value* raw(int i) const { return values_[i]; }
    bool isNull(int i) const;
    // A number argument; text holding a number is accepted, other text is an error naming `what`.
    std::optional<double> number(int i, const char* what) const;
    double requiredNumber(int i, const char* what) const; // NULL is an error too
    // A whole number within 32 bits (codes kept in PLS_INTEGER variables); anything else is an
    // error naming `what`, as Oracle raises on the assignment.
    std::optional<double> wholeNumber(int i, const char* what) const;
    std::optional<QString> text(int i) const;
    // A date argument as "YYYY-MM-DD HH:MM:SS"; text that is no date is an error naming `what`
    // (Oracle's implicit conversion fails the same way). A number reads as SQLite reads dates.
    std::optional<QString> date(sqlite3* db, int i, const char* what) const;

private:
    int count_;
    sqlite3_value* const* values_;
};

// The result of a scalar unit; a procedure leaves it NULL.
struct Result {
    enum class Kind { Null, Number, Text } kind = Kind::Null;
    double number = 0;
    QString text;
    static Result null() { return {}; }
    static Result of(double v) { return {Kind::Number, v, {}}; }
    static Result of(std::optional<double> v) { return v ? of(*v) : null(); }
    static Result of(const QString& v) { return {Kind::Text, 0, v}; }
    static Result of(const std::optional<QString>& v) { return v ? of(*v) : null(); }
};

// What every unit body sees: the connection it runs on and the session it belongs to.
struct CallContext {
    sqlite3* db;
    Session* session;
};

using ScalarBody = Result (*)(CallContext&, const Arguments&);

// Sets a numeric result; whole numbers come out as integers, as NUMBER columns read back.
void resultNumber(sqlite3_context* ctx, double value);

// The local date and time as DATE columns hold them: "YYYY-MM-DD HH:MM:SS".
QString nowAsDbDate();

// Text of a number for messages: 15 -> "15", 2.5 -> "2,5".
QString numberText(double value);

// "2024/15", the way users name a purchase order.
QString orderLabel(double year, double number);

// Double-quoted SQL identifier.
QString quoted(const QString& identifier);

} // namespace erp::erpdb::units
