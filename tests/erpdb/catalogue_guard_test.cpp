// The catalogue and the structure of the database are nobody's to change through statements:
// no login, the owner's own tool included, renames, alters, drops or creates anything, and
// DUAL keeps its one row.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using erp::test::TestDatabase;
namespace dataset = erp::dataset;

QString failureOf(dataset::Connection& connection, const QString& sql) {
    try {
        dataset::Query query(connection);
        query.setSql(sql);
        query.execSQL();
    } catch (const dataset::DatabaseError& error) {
        return error.message();
    }
    return {};
}

QString scalar(dataset::Connection& connection, const QString& sql) {
    dataset::Query query(connection);
    query.setSql(sql);
    query.open();
    return query.valueAt(0, 0).toString();
}

} // namespace

TEST(CatalogueGuard, NoStatementChangesTheStructureOrWritesTheCatalogue) {
    const TestDatabase db(erp::erpdb::CreateOptions::Content::Empty);
    // The login of the product, with the role, and the owner's own tool.
    dataset::Connection product;
    db.connect(product);
    dataset::Connection owner;
    owner.settings().database = db.databaseText();
    owner.settings().userName = erp::erpdb::kDemoUser;
    owner.settings().engineOptions.insert(QLatin1String(erp::sqlite::SqliteEngine::kTrustedLocalOption),
                                          true);
    owner.open();

    const char* const statements[] = {
        "ALTER TABLE DB_USERS RENAME TO CONTAS",
        "ALTER TABLE DB_ROLES RENAME TO PAPEIS",
        "ALTER TABLE main.DB_USERS ADD COLUMN NOTA VARCHAR2(10)",
        "ALTER TABLE DUAL RENAME COLUMN DUMMY TO D",
        "DROP TABLE DUAL",
        "DROP VIEW VELDO.EMPRESAS_PERMITIDAS",
        "ALTER TABLE VELDO.SEQUENCIAS RENAME TO SEQ",
        "CREATE TABLE VELDO.COPIA (A NUMBER)",
        "CREATE TABLE COPIA AS SELECT * FROM DB_USERS",
        "CREATE INDEX VELDO.IX_SEQ ON SEQUENCIAS (ULTIMO_VALOR)",
        "CREATE VIEW V_DUAL AS SELECT * FROM DUAL",
        "CREATE TRIGGER T_DUAL BEFORE DELETE ON DUAL BEGIN SELECT 1; END",
        "DELETE FROM DUAL",
        "DELETE FROM main.DUAL WHERE DUMMY = 'X'",
        "UPDATE DUAL SET DUMMY = 'Y'",
        "INSERT INTO DUAL (DUMMY) VALUES ('Y')",
        "INSERT INTO DUAL SELECT DUMMY FROM DUAL",
        "UPDATE DB_USERS SET PASSWORD_HASH = '!'",
        "ANALYZE",
        "REINDEX",
    };
    for (dataset::Connection* connection : {&product, &owner}) {
        for (const char* statement : statements)
            EXPECT_NE(failureOf(*connection, QString::fromUtf8(statement)), QString()) << statement;
    }
    // The refusal says why, for the shapes only the authorizer sees.
    EXPECT_TRUE(failureOf(owner, "ALTER TABLE DB_USERS RENAME TO CONTAS").contains("ORA-01031"));
    EXPECT_TRUE(failureOf(owner, "DELETE FROM DUAL").contains("ORA-01031"));

    EXPECT_EQ(scalar(owner, "SELECT COUNT(*) FROM DUAL"), "1");
    EXPECT_EQ(scalar(owner, "SELECT DUMMY FROM DUAL"), "X");
    // Logins still work, and the product's own writes still do.
    dataset::Connection again;
    db.connect(again);
    EXPECT_EQ(failureOf(again, "UPDATE VELDO.SEQUENCIAS SET ULTIMO_VALOR = ULTIMO_VALOR + 1"), QString());
}
