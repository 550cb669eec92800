// The embedded engine takes Oracle's dialect only, as production's database would.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

using namespace erp;
using erp::test::TestDatabase;

namespace {

class OracleDialect : public ::testing::Test {
protected:
    TestDatabase db;
    dataset::Connection connection;

    void SetUp() override { db.connect(connection); }

    // Gives the first column of the first row as text, so numbers are compared as strings such as
    // "3".
    QString value(const char* sql) {
        dataset::Query query(connection);
        query.setSql(QString::fromUtf8(sql));
        query.open();
        return query.field(0).asString();
    }

    // A statement that unexpectedly runs returns its value behind a fixed prefix, so the failed
    // comparison shows what came back instead of an empty message.
    QString refusal(const char* sql) {
        try {
            return QStringLiteral("ran and gave ") + value(sql);
        } catch (const dataset::DatabaseError& error) {
            return error.message();
        }
    }
};

} // namespace

// SQLite can read a double-quoted name that matches no column as a string, which would hide the
// mistake. The error gives the position of the opening quote, counted from 1: "abc" follows the
// seven characters of "select ", hence column 8.
TEST_F(OracleDialect, ADoubleQuotedNameIsANameAndNeverFallsBackToAString) {
    EXPECT_EQ(
        refusal("select \"abc\" x from dual").toStdString(),
        "\"abc\" não é uma coluna, e aspas duplas no Oracle só fazem nomes: para um texto use aspas simples "
        "('abc') (linha 1, coluna 8)");
    EXPECT_EQ(
        refusal("select d.dummy from dual d where d.dummy = \"x\"").toStdString(),
        "\"x\" não é uma coluna, e aspas duplas no Oracle só fazem nomes: para um texto use aspas simples "
        "('x') (linha 1, coluna 44)");
    EXPECT_EQ(value("select \"DUMMY\" from dual"), "X");
    EXPECT_EQ(value("select * from (select 'abc' \"Texto\" from dual) order by \"Texto\""), "abc");
}

TEST_F(OracleDialect, OnlyTheRegisteredOracleFunctionsAndTheStoredUnitsAreCallable) {
    // nvl gives 2 and count(*) over the single row of dual gives 1, hence 3.
    EXPECT_EQ(value("select nvl(null, 2) + count(*) x from dual"), "3");
    dataset::Query block(connection);
    block.setSql(QStringLiteral("begin VELDO.PKG_VELDO.SET_EMPRESA(2); end;"));
    block.execSQL();
    EXPECT_EQ(value("select VELDO.PKG_VELDO.GET_EMPRESA x from dual"), "2");
    // The helpers that rewritten statements call are not Oracle's.
    EXPECT_TRUE(refusal("select ora_concat('a', 'b') x from dual")
                    .startsWith("A função ORA_CONCAT não é uma função Oracle"));
    // unlikely is a function built into SQLite, so it would run if names were simply passed
    // through to the engine.
    EXPECT_TRUE(refusal("select unlikely(1) x from dual")
                    .startsWith("A função UNLIKELY não é uma função Oracle"));
    EXPECT_TRUE(refusal("select VELDO.PKG_VELDO.NAO_EXISTE(1) x from dual").contains("ORA-06550"));
}

// Subtracting the newest stored value from the unit's answer gives 0 when they agree, so the test
// does not depend on the value itself. The same LIMIT is refused when the caller's own statement
// contains it.
TEST_F(OracleDialect, TheDatabasesOwnUnitsStillSpeakSqliteToTheirFiles) {
    // The index unit reads its value with LIMIT; the statement that calls it is Oracle.
    EXPECT_EQ(value("select VELDO_FIN.VALOR_INDICE(2, sysdate) - (select valor from VELDO_FIN.indice_valor"
                    " where codigo_indice = 2 and data = (select max(data) from VELDO_FIN.indice_valor"
                    " where codigo_indice = 2)) x from dual"),
              "0");
    EXPECT_TRUE(
        refusal("select valor from VELDO_FIN.indice_valor order by data desc limit 1").startsWith("LIMIT"));
}
