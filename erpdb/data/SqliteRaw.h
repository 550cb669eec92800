#pragma once

// Thin RAII wrappers over the SQLite C API for building databases: the creator, the demo
// data and the generator write hundreds of thousands of rows, so they bind values to
// prepared statements directly instead of going through the data layer.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace erp::erpdb::raw {

using Bytes = std::vector<unsigned char>;

// One value to bind. Text is referenced, not copied: it must outlive the bind call.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    Value(std::nullptr_t) {}
    Value(int v) : kind_(Kind::Integer), integer_(v) {}
    Value(long v) : kind_(Kind::Integer), integer_(v) {}
    Value(long long v) : kind_(Kind::Integer), integer_(v) {}
    Value(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    Value(double v) : kind_(Kind::Real), real_(v) {}
    Value(const char* v) : kind_(v ? Kind::Text : Kind::Null), text_(v ? v : "") {}
    Value(std::string_view v) : kind_(Kind::Text), text_(v) {}
    Value(const std::string& v) : kind_(Kind::Text), text_(v) {}
    Value(const Bytes& v) : kind_(Kind::Blob), blob_(&v) {}

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }
    const Bytes& blob() const { return *blob_; }

private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string_view text_;
    const Bytes* blob_ = nullptr;
};

// An open database file; closes it on destruction. Errors throw DatabaseError naming `file`.
class Connection {
public:
    Connection(const QString& file, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& file() const { return file_; }

private:
    sqlite3* db_ = nullptr;
    QString file_;
};

// Runs one or more statements without results (DDL scripts, pragmas, BEGIN/COMMIT).
void execute(sqlite3* db, const char* sql);

// Throws DatabaseError with `what`, the engine's last message and the file of `db`.
[[noreturn]] void fail(sqlite3* db, const QString& what);

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const Value& value); // 1-based
    // Steps once; true while a row is available.
    bool step();
    void reset();
    std::int64_t columnInt(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;

    // Binds `values` in order, runs the statement to its end and resets it.
    void run(std::initializer_list<Value> values);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A prepared INSERT of the given columns: row({...}) inserts one row.
class Inserter {
public:
    Inserter(sqlite3* db, std::string_view table, std::initializer_list<std::string_view> columns);
    void row(std::initializer_list<Value> values);

private:
    Statement stmt_;
    std::size_t columns_;
    std::string table_;
};

} // namespace erp::erpdb::raw
