#pragma once

#include "dataset/sqlite/oracle/Functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

// An in-memory connection with the Oracle functions that evaluates one expression at a
// time and shows the result with its storage class: NULL, 10 (integer), 2.5 or 3.0 (real),
// 'text', or "error: <message>".
class OracleFunctionsDb {
public:
    OracleFunctionsDb() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open an in-memory database");
        erp::sqlite::registerOracleFunctions(db_);
    }
    ~OracleFunctionsDb() { sqlite3_close(db_); }
    OracleFunctionsDb(const OracleFunctionsDb&) = delete;
    OracleFunctionsDb& operator=(const OracleFunctionsDb&) = delete;

    std::string eval(const std::string& expression) {
        const std::string sql = "SELECT " + expression;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db_));
        std::string result;
        if (sqlite3_step(statement) != SQLITE_ROW) {
            result = "error: " + std::string(sqlite3_errmsg(db_));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL: result = "NULL"; break;
            case SQLITE_TEXT: result = "'" + std::string(text) + "'"; break;
            default: result = text; break;
            }
        }
        sqlite3_finalize(statement);
        return result;
    }

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

struct ExpressionCase {
    const char* expression;
    const char* expected;
};

// Evaluates every case and reports each mismatch with its expression.
inline void expectAll(OracleFunctionsDb& db, std::initializer_list<ExpressionCase> cases) {
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(db.eval(expression), expected) << "SELECT " << expression;
}
