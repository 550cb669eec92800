#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/OracleGrammar.h"

#include <gtest/gtest.h>

using erp::dataset::DatabaseError;
using erp::sqlite::OracleGrammar;

namespace {

// The engine registers many more; these are the ones the cases below call.
const OracleGrammar& grammar() {
    static const OracleGrammar instance({QStringLiteral("NVL"), QStringLiteral("decode"),
                                         QStringLiteral("TO_CHAR"), QStringLiteral("SUBSTR"),
                                         QStringLiteral("REPLACE"), QStringLiteral("TRUNC")});
    return instance;
}

QString refusalOf(const char* sql) {
    try {
        grammar().check(QString::fromUtf8(sql));
        return QStringLiteral("accepted");
    } catch (const DatabaseError& error) {
        return error.message();
    }
}

} // namespace

TEST(OracleGrammar, RefusesWhatOnlySqliteAcceptsNamingTheOracleForm) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"select 1 x from dual limit 1",
         "LIMIT não existe no Oracle: use ROWNUM ou FETCH FIRST (linha 1, coluna 22)"},
        {"SELECT a FROM t ORDER BY a DESC LIMIT :n", "LIMIT não existe no Oracle: use ROWNUM ou FETCH FIRST"},
        {"SELECT a FROM t\n LIMIT 10 OFFSET 5",
         "LIMIT não existe no Oracle: use ROWNUM ou FETCH FIRST (linha 2, coluna 2)"},
        {"SELECT a FROM (SELECT a FROM t) LIMIT (1)", "LIMIT não existe no Oracle"},
        {"SELECT a FROM t OFFSET 5", "OFFSET não existe no Oracle: use ROWNUM ou FETCH FIRST"},
        {"select x.dummy from dual as x",
         "AS antes do apelido de uma tabela não existe no Oracle: escreva o apelido "
         "logo após a tabela (FROM tabela apelido) (linha 1, coluna 26)"},
        {"SELECT 1 FROM t a JOIN u AS b ON b.k = a.k", "AS antes do apelido de uma tabela"},
        {"SELECT 1 FROM t a, (SELECT k FROM u) AS b", "AS antes do apelido de uma tabela"},
        {"UPDATE VELDO_MAT.t AS x SET a = 1", "AS antes do apelido de uma tabela"},
        {"select 1 x", "SELECT sem FROM não existe no Oracle: use FROM DUAL (linha 1, coluna 1)"},
        {"SELECT a FROM t WHERE a = (SELECT 1)",
         "SELECT sem FROM não existe no Oracle: use FROM DUAL (linha 1, coluna 28)"},
        {"SELECT 1 UNION SELECT a FROM t", "SELECT sem FROM não existe no Oracle"},
        {"SELECT a FROM t UNION ALL SELECT 2", "SELECT sem FROM não existe no Oracle"},
        {"select 1 x from dual where 1 == 1", "== não existe no Oracle: use = (linha 1, coluna 30)"},
        {"select ifnull(null,1) x from dual", "IFNULL não existe no Oracle: use NVL (linha 1, coluna 8)"},
        {"SELECT IIF(a > 1, 2, 3) FROM t", "IIF não existe no Oracle: use CASE ou DECODE"},
        {"SELECT group_concat(a) FROM t", "GROUP_CONCAT não existe no Oracle: use LISTAGG"},
        {"select strftime('%Y','now') x from dual", "STRFTIME não existe no Oracle: use TO_CHAR"},
        {"SELECT datetime('now') FROM dual",
         "DATETIME não existe no Oracle: use SYSDATE, TO_DATE ou TO_CHAR"},
        {"SELECT date(a) FROM t", "DATE não existe no Oracle: use TRUNC ou TO_DATE"},
        {"SELECT julianday(a) - julianday(b) FROM t", "JULIANDAY não existe no Oracle"},
        {"SELECT printf('%02d', a) FROM t", "PRINTF não existe no Oracle: use TO_CHAR e ||"},
        {"SELECT unlikely(a) FROM t",
         "A função UNLIKELY não é uma função Oracle do banco embutido: use as funções "
         "Oracle que ele registra (NVL, DECODE, TO_CHAR, SUBSTR, ...) ou uma unidade "
         "armazenada (linha 1, coluna 8)"},
        {"SELECT ora_concat(a, b) FROM t", "A função ORA_CONCAT não é uma função Oracle do banco embutido"},
        {"SELECT DBMS_LOB.GETLENGTH(a) FROM t",
         "DBMS_LOB.GETLENGTH não é uma função Oracle do banco embutido nem uma "
         "unidade armazenada dos esquemas do ERP"},
        {"select cast(1 as text) x from dual",
         "CAST AS TEXT não existe no Oracle: use VARCHAR2(n) ou TO_CHAR"},
        {"SELECT CAST(a AS integer) FROM t",
         "CAST AS INTEGER do SQLite trunca e o Oracle arredonda: use TRUNC, ROUND "
         "ou NUMBER(n)"},
        {"SELECT CAST(a AS REAL) FROM t", "CAST AS REAL é do SQLite: use NUMBER ou TO_NUMBER"},
        {"SELECT CAST(a AS blob) FROM t", "CAST AS BLOB não existe no Oracle"},
        {"select true x from dual", "TRUE não existe no SQL do Oracle: use 1 e 0, ou uma condição"},
        {"SELECT a FROM t WHERE b = false", "FALSE não existe no SQL do Oracle"},
        {"INSERT OR REPLACE INTO t (a) VALUES (1)", "INSERT OR REPLACE não existe no Oracle: use MERGE"},
        {"insert or ignore into t (a) values (1)", "INSERT OR IGNORE não existe no Oracle: use MERGE"},
        {"REPLACE INTO t (a) VALUES (1)", "REPLACE INTO não existe no Oracle: use MERGE"},
        {"INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO NOTHING",
         "ON CONFLICT não existe no Oracle: use MERGE"},
        {"DELETE FROM t WHERE a = 1 RETURNING a", "RETURNING só existe no Oracle dentro de PL/SQL"},
        {"SELECT a FROM t EXCEPT SELECT a FROM u", "EXCEPT não existe no Oracle: use MINUS"},
        {"select 1 abcdefghijabcdefghijabcdefghijabc from dual",
         "O nome abcdefghijabcdefghijabcdefghijabc tem 33 bytes; o Oracle aceita nomes e apelidos de até 30 "
         "bytes: "
         "use um nome mais curto (linha 1, coluna 10)"},
        {"SELECT 1 \"Apelido entre aspas longo demais!\" FROM dual", "tem 33 bytes"},
        // Bytes, not letters: 16 letters, 31 bytes.
        {"SELECT a FROM VELDO_MAT.ação_ação_ação_ação_ação_ação",
         "O nome ação_ação_ação_ação_ação_ação tem 41 bytes"},
        {"SELECT a FROM VELDO_MAT.nome_de_tabela_longo_demais_xyz", "tem 31 bytes"},
        {"SELECT t.coluna_com_nome_longo_demais_abc FROM t", "tem 32 bytes"},
        {"EXPLAIN QUERY PLAN SELECT a FROM t LIMIT 1", "LIMIT não existe no Oracle"},
    };
    for (const auto& c : cases) {
        const QString refusal = refusalOf(c.sql);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.message)))
            << c.sql << "\n  gave: " << refusal.toStdString();
    }
}

TEST(OracleGrammar, RefusesTheOperatorsOnlySqliteHasNamingTheOracleForm) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"select 7 % 2 x from dual", "O operador % não existe no Oracle: use MOD(a, b) (linha 1, coluna 10)"},
        {"SELECT a & 4 FROM t", "O operador & não existe no Oracle: use BITAND(a, b)"},
        {"SELECT a | 4 FROM t", "O operador | não existe no Oracle: use a + b - BITAND(a, b)"},
        {"SELECT ~a FROM t", "O operador ~ não existe no Oracle: use -a - 1"},
        {"SELECT a << 2 FROM t",
         "O operador << não existe no Oracle: use a * POWER(2, n) (linha 1, coluna 10)"},
        {"SELECT a >> 2 FROM t", "O operador >> não existe no Oracle: use TRUNC(a / POWER(2, n))"},
        {"SELECT a->'$.b', a->>'$.b' FROM t", "O operador -> não existe no Oracle: use JSON_VALUE(documento, "
                                              "'$.caminho')"},
        {"SELECT a FROM t WHERE a->>'$.b' = 1", "O operador -> não existe no Oracle"},
        {"SELECT a FROM t WHERE a IS b",
         "IS só compara com NULL no Oracle: use = (ou DECODE(a, b, 1, 0) = 1 para que NULL seja igual a "
         "NULL) (linha 1, coluna 25)"},
        {"SELECT a FROM t WHERE a IS NOT 'x'", "IS só compara com NULL no Oracle"},
        {"SELECT a FROM t WHERE a IS NOT DISTINCT FROM b", "IS só compara com NULL no Oracle"},
        {"SELECT a FROM t WHERE a GLOB 'x*'", "GLOB não existe no Oracle: use LIKE (linha 1, coluna 25)"},
        {"SELECT a FROM t WHERE a NOT glob :p", "GLOB não existe no Oracle: use LIKE"},
        {"SELECT a FROM t WHERE a REGEXP '^x'",
         "REGEXP não existe no Oracle: use REGEXP_LIKE(texto, padrão)"},
        {"SELECT a FROM t WHERE a MATCH 'x'", "MATCH não existe no Oracle: use LIKE ou INSTR"},
        {"SELECT a FROM t WHERE a COLLATE NOCASE = 'x'",
         "COLLATE não existe no Oracle: use UPPER ou NLSSORT"},
        {"SELECT a FROM t WHERE a ISNULL", "ISNULL não existe no Oracle: use IS NULL"},
        {"SELECT a FROM t WHERE (a NOTNULL)", "NOTNULL não existe no Oracle: use IS NOT NULL"},
        {"SELECT a FROM t WHERE b = 1 AND a NOT NULL",
         "NOT NULL depois de um valor não existe no Oracle: use IS NOT NULL"},
    };
    for (const auto& c : cases) {
        const QString refusal = refusalOf(c.sql);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.message)))
            << c.sql << "\n  gave: " << refusal.toStdString();
    }
}

TEST(OracleGrammar, AcceptsOracleThatLooksLikeTheRefusedConstructs) {
    const char* accepted[] = {
        // LIMIT, OFFSET, TRUE, TEXT and RETURNING are no reserved words of Oracle: names may use them.
        "SELECT limit, offset FROM t",
        "SELECT t.limit, t.true, t.returning FROM t WHERE t.limit = 1",
        "SELECT a limit FROM t",
        "SELECT text, integer FROM t",
        "SELECT a AS x, b \"Y\" FROM t x ORDER BY x.a DESC",
        "SELECT a FROM t WHERE NVL(a, 0) = 1 AND ROWNUM = 1",
        "SELECT CAST(a AS NUMBER(10, 2)), CAST(b AS VARCHAR2(20)), CAST(c AS DATE) FROM t",
        "SELECT DECODE(a, 1, 'x', 'y'), replace(a, 'x'), Trunc(sysdate) FROM t",
        "SELECT COUNT(*), MAX(a), MIN(a), SUM(a), AVG(a) FROM t",
        "SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.k) AND a IN (1, 2) AND b != 3",
        "SELECT a FROM t UNION SELECT b FROM u MINUS SELECT c FROM v",
        "WITH x AS (SELECT a FROM t) SELECT a FROM x",
        "SELECT * FROM (SELECT a FROM t) WHERE a = 1",
        "SELECT * FROM TABLE(VELDO_MAT.PKG_X.LISTA(:id)) l",
        "SELECT VELDO.PKG_VELDO.GET_EMPRESA FROM dual",
        "SELECT VELDO_MAT.PKG_X.F(a) x FROM t",
        "INSERT INTO VELDO_MAT.t (a, b) VALUES (1, 'x')",
        "INSERT INTO t (a) SELECT b AS a FROM u",
        "UPDATE VELDO_MAT.t SET a = :a WHERE k = :k",
        "DELETE FROM t WHERE a = 1",
        "SELECT a FROM t WHERE a = 'limit 1' -- limit 1\n /* select 1 */",
        // Oracle's own uses of the words and characters SQLite's operators are made of.
        "SELECT a FROM t WHERE a IS NULL AND b IS NOT NULL AND c LIKE '%x|y&z%' AND d <> -e AND f ^= 1",
        "SELECT glob, regexp, match, isnull, notnull, collate FROM t WHERE glob = 1 AND (match > 2)",
        "SELECT a isnull, b notnull, c glob, d match FROM t t2",
        "SELECT a FROM t WHERE a NOT IN (1, 2) AND NOT b = 1 AND c NOT LIKE 'x' AND d >= -1 AND e <= - 1",
        "CREATE TABLE t (a NUMBER NOT NULL, b VARCHAR2(3))",
        "COMMENT ON COLUMN t.a IS 'texto'",
        "SELECT 1 abcdefghijabcdefghijabcdefghij FROM dual", // 30 bytes
        "begin VELDO_MAT.PKG_X.P(:a, true); end;",
        "BEGIN VELDO.SET_NLS_PARAMETERS; END;",
        "begin null; end;",
        "EXPLAIN QUERY PLAN SELECT a FROM t WHERE a = :a",
        // SET ROLE is the rewriter's: its password is never looked at, so never shown.
        "SET ROLE VELDO_USER IDENTIFIED BY true_limit_senha_longa_de_mais_de_trinta",
    };
    for (const char* sql : accepted)
        EXPECT_EQ(refusalOf(sql).toStdString(), "accepted") << sql;
}
