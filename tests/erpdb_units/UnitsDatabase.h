#pragma once

// An empty embedded ERP database, opened with the bare SQLite API as the engine lays it out
// (SYS.db as main, the five schemas attached under their names) and with the stored units
// installed, so the units are called through SQL exactly as the rewritten statements call
// them: "SELECT VELDO_MAT__PKG_X__P(...)" and "FROM VELDO_MAT__PKG_X__PPL(...)".

#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/Session.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/units/StoredUnits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace erp::erpdb::testing {

class UnitsDatabase {
public:
    explicit UnitsDatabase(CreateOptions::Content content = CreateOptions::Content::Empty) {
        // Creating a database takes seconds; each test gets its own copy of one made once.
        const QString folder = dir_.path();
        const QDir source(createdDatabase(content));
        for (const QString& file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), QDir(folder).filePath(file));
        if (sqlite3_open(sqlite::catalogFilePath(folder).toUtf8().constData(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << sqlite::catalogFilePath(folder).toStdString();
        sqlite::attachErpSchemas(db_, folder, false);
        session.user = QStringLiteral("COMPRADOR");
        installStoredUnits(db_, &session);
    }
    ~UnitsDatabase() { close(); }
    // Closes the connection now, as the engine does; SQLite's answer (SQLITE_BUSY while a
    // statement is left).
    int close() {
        if (db_)
            releaseStoredUnits(db_);
        return sqlite3_close(std::exchange(db_, nullptr));
    }
    UnitsDatabase(const UnitsDatabase&) = delete;
    UnitsDatabase& operator=(const UnitsDatabase&) = delete;

    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << "\n  -> " << (message ? message : "");
        sqlite3_free(message);
    }

    // Runs a statement that must fail and gives the engine's message ("" when it succeeded).
    std::string error(const std::string& sql) {
        char* message = nullptr;
        std::string text;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            text = message ? message : "?";
        sqlite3_free(message);
        return text;
    }

    // Every row of a query, each as its columns' text joined by '|' (NULL as "~"). REAL
    // values show as "10.0", so a changed storage class shows; `exact` writes every digit.
    std::vector<std::string> rows(const std::string& sql, bool exact = false) {
        std::vector<std::string> result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << "\n  -> " << sqlite3_errmsg(db_);
            return result;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c)
                    row += '|';
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL:
                    row += "~";
                    break;
                case SQLITE_FLOAT: {
                    char buffer[64];
                    sqlite3_snprintf(sizeof buffer, buffer, exact ? "%!.17g" : "%!.15g",
                                     sqlite3_column_double(stmt, c));
                    row += buffer;
                    break;
                }
                default:
                    row += reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                }
            }
            result.push_back(row);
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql << "\n  -> " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return result;
    }

    std::string scalar(const std::string& sql) {
        const auto all = rows(sql);
        return all.empty() ? std::string("<no row>") : all.front();
    }

    // Every column of every row of a table (rowid first), in rowid order.
    std::vector<std::string> dump(const std::string& table, const std::string& where = "1") {
        return rows("SELECT rowid, * FROM " + table + " WHERE " + where + " ORDER BY rowid", true);
    }

    Session session;

private:
    static QString createdDatabase(CreateOptions::Content content) {
        static QTemporaryDir dir;
        static std::map<CreateOptions::Content, QString> folders;
        auto [it, isNew] = folders.try_emplace(content);
        if (isNew) {
            it->second = dir.filePath(QString::number(int(content)));
            CreateOptions options;
            options.content = content;
            createDatabase(it->second, options);
        }
        return it->second;
    }

    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

} // namespace erp::erpdb::testing
