#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlRewriteFidelity.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"

#include <gtest/gtest.h>

using erp::dataset::DatabaseError;
using erp::sqlite::rewriteOracleSql;

namespace {

QString errorOf(const char* sql) {
    try {
        const auto rewritten = rewriteOracleSql(QString::fromUtf8(sql));
        return QStringLiteral("no error; rewritten as: ") + rewritten.sql;
    } catch (const DatabaseError& error) {
        return error.message();
    }
}

} // namespace

TEST(RewriteOracleSqlErrors, MalformedStatementsNameTheProblemAndWhere) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"", "the statement is empty"},
        {"  -- nothing but a comment\n", "the statement is empty"},
        {"SELECT 'abc FROM dual", "unterminated string literal starting at line 1, column 8"},
        {"SELECT (1 FROM dual", "'(' at line 1, column 8 is never closed"},
        {"SELECT NVL((1, 2) FROM dual", "'(' at line 1, column 11 is never closed"},
        {"SELECT 1) FROM dual", "')' without a matching '(' at line 1, column 9"},
        {"SELECT CASE WHEN a = 1 THEN 2 FROM dual", "CASE at line 1, column 8 has no END"},
        {"SELECT (CASE WHEN a = 1 THEN 2) FROM dual", "CASE at line 1, column 9 has no END"},
        {"SELECT a ||\n FROM dual", "'||' without an operand on its right at line 1, column 10"},
        {"SELECT || a FROM dual", "'||' without an operand on its left at line 1, column 8"},
        {"select a//b, 'x' from t", "'/' without an operand on its left or right at line 1, column 9"},
        {"begin VELDO.PKG.P(1) end;", "the call in the anonymous block must end with ';'"},
        {"begin VELDO.PKG.P(1);", "the anonymous block has no END"},
        {"begin VELDO.PKG.P(1); end; SELECT 1 FROM dual",
         "text after the END of the anonymous block at line 1, column 28"},
        {"SET ROLE VELDO_USER IDENTIFIED BY", "IDENTIFIED BY needs a password"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(errorOf(c.sql).contains(QString::fromUtf8(c.message)))
            << c.sql << "\n  -> " << errorOf(c.sql).toStdString();
}

TEST(RewriteOracleSqlErrors, DeepNestingIsRefusedBeforeItExhaustsTheStack) {
    const QString nested = "SELECT " + QString(100000, u'(') + "1" + QString(100000, u')') + " FROM dual";
    EXPECT_THROW(rewriteOracleSql(nested), DatabaseError);
    const QString deepButFine = "SELECT " + QString(200, u'(') + "1" + QString(200, u')') + " FROM dual";
    EXPECT_EQ(rewriteOracleSql(deepButFine).sql, deepButFine);
    const QString signs = "SELECT " + QString("- ").repeated(100000) + "1 FROM dual";
    EXPECT_EQ(rewriteOracleSql(signs).sql, signs);
}

TEST(RewriteOracleSqlErrors, OracleConstructsWithoutAFaithfulRewriteAreRefused) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELECT 1 FROM dual;", "only an anonymous block (begin <call>; end;) may hold a semicolon"},
        {"SELECT ROWNUM, a FROM t", "ROWNUM at line 1, column 8; only the condition ROWNUM = 1"},
        {"SELECT a FROM t WHERE ROWNUM <= 10", "ROWNUM at line 1, column 23"},
        {"SELECT a FROM t WHERE ROWNUM = 2", "ROWNUM at"},
        {"SELECT a FROM t WHERE b = 1 AND ROWNUM = 1 + c", "ROWNUM at"},
        {"SELECT a FROM t WHERE ROWNUM = 1 OR b = 2", "ROWNUM at"},
        {"SELECT a FROM t WHERE NOT ROWNUM = 1", "ROWNUM at"},
        {"SELECT a FROM t WHERE (ROWNUM = 1)", "ROWNUM at"},
        {"SELECT a FROM t JOIN u ON u.k = t.k AND ROWNUM = 1", "ROWNUM at"},
        {"SELECT CASE WHEN a = 1 AND ROWNUM = 1 THEN 1 END FROM t", "ROWNUM at"},
        {"UPDATE t SET a = 1 WHERE ROWNUM = 1", "ROWNUM at"},
        {"SELECT a FROM t WHERE b = 2 OR c = 3 AND ROWNUM = 1",
         "ROWNUM = 1 in a WHERE clause that also uses OR"},
        {"SELECT a FROM t WHERE ROWNUM = 1 UNION SELECT b FROM u",
         "ROWNUM = 1 in a query combined with UNION"},
        {"SELECT 'x' || ROWNUM FROM t", "ROWNUM at line 1, column 15"},
        {"declare x number; begin VELDO.PKG.P(x); end;", "anonymous blocks with declarations"},
        {"begin VELDO.PKG.P(1); VELDO.PKG.Q(2); end;", "an anonymous block may hold only one procedure call"},
        {"begin x := 1; end;", "an anonymous block may hold only one procedure call"},
        {"begin if 1 = 1 then VELDO.PKG.P(1); end if; end;",
         "an anonymous block may hold only one procedure call"},
        {"begin dbms_output.put_line('x'); end;",
         "the anonymous block calls dbms_output.put_line, which is not a "
         "stored unit"},
        {"SELECT * FROM TABLE(:colecao) c",
         "TABLE(...) at line 1, column 15 must hold a table function call"},
        {"SELECT * FROM TABLE(VELDO.PKG.F(1) || 'x') c", "TABLE(...) at line 1, column 15 must hold"},
        {"SET ROLE ALL", "SET ROLE needs exactly one role name"},
        {"SET ROLE A, B", "SET ROLE supports one role, optionally followed by IDENTIFIED BY <password>"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(errorOf(c.sql).contains(QString::fromUtf8(c.message)))
            << c.sql << "\n  -> " << errorOf(c.sql).toStdString();
}

TEST(RewriteOracleSqlErrors, SetRoleErrorsNeverShowThePassword) {
    const char* const statements[] = {
        "SET ROLE VELDO_USER IDENTIFIED BY Secret9'); DROP TABLE t; --",
        "SET ROLE VELDO_USER IDENTIFIED BY Secret9;",
        "SET ROLE VELDO_USER IDENTIFIED BY Secret9 Secret9",
        "SET ROLE VELDO_USER IDENTIFIED BY 'Secret9'",
        "SET ROLE VELDO_USER IDENTIFIED BY \"Secret9",
    };
    for (const char* sql : statements) {
        const QString message = errorOf(sql);
        EXPECT_FALSE(message.startsWith(QStringLiteral("no error"))) << sql;
        EXPECT_FALSE(message.contains(QStringLiteral("Secret9"))) << message.toStdString();
    }
}

TEST(RewriteOracleSqlErrors, ARewriteThatWouldChangeTheStatementIsCaught) {
    const struct {
        const char* oracle;
        const char* rewritten;
        const char* problem; // "" when faithful
    } cases[] = {
        {"SELECT'a'||'b' FROM dual", "SELECTORA_CONCAT('a', 'b') FROM dual", "two words would run together"},
        {"select ::b||c from t", "select :ORA_CONCAT(:b, c) from t",
         "literals, quoted names or parameters would change"},
        {"select a//b from t where c = 'x'", "select a* 1.0 /* 1.0 /b from t where c = 'x'",
         "the rewritten text leaves a literal or comment open"},
        {"select a//b from t /* c */", "select a* 1.0 /* 1.0 /b from t /* c */", "a comment would open"},
        {"select 'a'N'b' from t", "select 'a''b' from t",
         "literals, quoted names or parameters would change"},
        {"select a -- x\n from t", "select a /* x */ from t", "a comment would open"},
        {"select VELDO.P.F(N'x', '') || SYSDATE from t -- c",
         "select ORA_CONCAT(VELDO__P__F('x', NULL), ORA_SYSDATE()) from t", ""},
    };
    for (const auto& c : cases) {
        const QString oracle = QString::fromUtf8(c.oracle);
        EXPECT_EQ(
            erp::sqlite::unfaithfulRewrite(erp::sqlite::tokenizeSql(oracle), QString::fromUtf8(c.rewritten))
                .toStdString(),
            c.problem)
            << c.oracle;
    }
}
