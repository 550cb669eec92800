#include "tests/support/db/TestDatabase.h"

#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"
#include "erpdb/data/DemoData.h"

#include <sqlite3.h>

namespace erp::test {

TestDatabase::TestDatabase(erpdb::CreateOptions::Content content) {
    erpdb::registerEmbeddedDatabase();
    if (!dir_.isValid())
        throw dataset::DatabaseError(QStringLiteral("no temporary folder"));
    folder_ = dir_.filePath(QStringLiteral("erp"));
    erpdb::CreateOptions options;
    options.content = content;
    erpdb::createDatabase(folder_, options);
    const QList<int> companies{1, 2};
    erpdb::setUserPassword(folder_, erpdb::kDemoUser, kPassword, &companies);
    erpdb::setRolePassword(folder_, kRolePassword);
}

void TestDatabase::connect(dataset::Connection& connection) const {
    connection.settings().database = databaseText();
    connection.settings().userName = erpdb::kDemoUser;
    connection.settings().password = kPassword;
    connection.open();
    dataset::Query role(connection);
    role.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") + kRolePassword);
    role.execSQL();
}

void TestDatabase::exec(const QString& sql) const {
    dataset::Connection connection(QStringLiteral("fixture"));
    connect(connection);
    dataset::Query query(connection);
    query.setSql(sql);
    query.execSQL();
}

void TestDatabase::changeStructure(const char* sql) const {
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(sqlite::catalogFilePath(folder_).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite::attachErpSchemas(db, folder_, false);
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        error = QStringLiteral("cannot open the catalogue");
    }
    sqlite3_close(db);
    if (!error.isEmpty())
        throw dataset::DatabaseError(error);
}

} // namespace erp::test
