#pragma once

// Opens a created database folder the way the engine lays it out (SYS.db as main, the five
// schemas attached under their names) with the bare SQLite API, so these tests check the
// stored data and plans without depending on the engine.

#include "dataset/sqlite/DatabaseFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <string>
#include <vector>

namespace erp::erpdb::testing {

class RawDatabase {
public:
    explicit RawDatabase(const QString& folder, const char* user = "COMPRADOR") : user_(user) {
        if (sqlite3_open_v2(sqlite::catalogFilePath(folder).toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << sqlite::catalogFilePath(folder).toStdString();
        sqlite::attachErpSchemas(db_, folder, false);
        // The engine registers ORA_USER() on every connection; VELDO.EMPRESAS_PERMITIDAS uses it.
        sqlite3_create_function(
            db_, "ORA_USER", 0, SQLITE_UTF8, this,
            [](sqlite3_context* context, int, sqlite3_value**) {
                auto* self = static_cast<RawDatabase*>(sqlite3_user_data(context));
                sqlite3_result_text(context, self->user_.c_str(), -1, SQLITE_TRANSIENT);
            },
            nullptr, nullptr);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // Every row of a query, each as its columns' text joined by '|' (NULL as "~").
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c)
                    row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row += text ? text : "~";
            }
            result.push_back(row);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    std::string scalar(const std::string& sql) {
        const auto all = rows(sql);
        return all.empty() ? std::string("<no row>") : all.front();
    }

    long long count(const std::string& sql) { return std::stoll(scalar("SELECT COUNT(*) FROM (" + sql + ")")); }

private:
    sqlite3* db_ = nullptr;
    std::string user_;
};

} // namespace erp::erpdb::testing
