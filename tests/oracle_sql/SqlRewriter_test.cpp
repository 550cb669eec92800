/*
 * Checks the SQLite text that rewriteOracleSql returns for Oracle SQL, character by character, so
 * the blanks, line breaks and comments around a rewritten part count as much as the part itself.
 * Pairs of statements go through expectRewrites and statements that must survive as written
 * through expectUnchanged; both call the rewriter without column types. The operator test at the
 * end goes through typedRewrite instead, which supplies declared types from TwoTables and turns a
 * refusal into its message. The tests share no mutable state, so their order is free.
 */
#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using erp::sqlite::mangledUnitName;
using erp::sqlite::rewriteOracleSql;
using erp::sqlite::SqlType;

namespace {

// Both texts are UTF-8. The Oracle text doubles as the failure label, so a failing pair can be
// found in its list.
struct Case {
    const char* oracle;
    const char* sqlite;
};

// A mismatch is recorded with EXPECT, so the remaining pairs still run. An exception from the
// rewriter is not caught here and ends the whole test.
void expectRewrites(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(rewriteOracleSql(QString::fromUtf8(c.oracle)).sql.toStdString(), c.sqlite) << c.oracle;
}

// Compares the result with its own input, so even a changed blank or letter case fails.
void expectUnchanged(std::initializer_list<const char*> statements) {
    for (const char* sql : statements)
        EXPECT_EQ(rewriteOracleSql(QString::fromUtf8(sql)).sql.toStdString(), sql);
}

// Joins the reported names with one blank, in the order the rewriter gives them, so a test checks
// names, order and duplicates in one comparison. An empty result means that no stored unit was
// found.
std::string units(const QString& sql) {
    return rewriteOracleSql(sql).storedUnits.join(u' ').toStdString();
}

} // namespace

// The names here look like something to rewrite but are not: USER after a colon or a dot, SYSDATE
// in a string, a block inside a leading comment. A table followed by a parenthesis is the hard
// case: in INSERT, CREATE INDEX and REFERENCES the parenthesis opens a column list, although
// VELDO_MAT.T (A, B) has the shape of a function call.
TEST(RewriteOracleSql, LeavesWhatSqliteUnderstandsAsWritten) {
    expectUnchanged({
        "SELECT ne.situacao, NVL(x, 0) Valor, DECODE(a, 1, 'A', 'B'), TRUNC(d), TO_CHAR(v, '990.00')\n"
        "  FROM VELDO_MAT.nota_entrada ne\n"
        "  LEFT OUTER JOIN VELDO.empresa e ON e.codigo = ne.codigo /* keep */\n"
        " WHERE ne.codigo = :codigo_empresa AND ne.x IN (1, 2) -- tail",
        "-- begin x; end;\nselect 'SYSDATE', \"USER\", :user, t.user, t.sysdate, \"ROWNUM\", 'a || b'\n"
        "from dual /* TABLE(VELDO.P.F(1)) */ -- SYSDATE || ROWNUM VELDO.P.F",
        "SELECT CASE WHEN a = 1 THEN 'x' WHEN (1 - -1) * 2 > 3 THEN 'y' ELSE 'z' END FROM dual",
        // Dotted names that are not stored units: tables before their column lists, columns,
        // other owners, quoted names.
        "INSERT INTO VELDO_MAT.T (A, B) VALUES (:A, :B)",
        "CREATE UNIQUE INDEX ix ON VELDO_MAT.T (A)",
        "CREATE TABLE VELDO.X (A NUMBER REFERENCES VELDO.Y (B))",
        "CREATE VIEW VELDO.V (A) AS SELECT 1 FROM dual",
        "SELECT OTHER.PKG.F(1), \"VELDO\".PKG.F(2), VELDO.\"PKG\".F(3), x.y.z, VELDO_MAT.T.* FROM "
        "VELDO_MAT.T",
    });
    // ... while ON in a join is a condition, where a schema-qualified call is a function.
    expectRewrites({{"SELECT 1 FROM t JOIN u ON VELDO_FIN.F(u.a) = 1",
                     "SELECT 1 FROM t JOIN u ON VELDO_FIN__F(u.a) = 1"}});
}

// A stored unit becomes one identifier: the parts in upper case, joined by two underscores. SQLite
// calls a function only with parentheses, so a unit written without arguments gets an empty pair,
// as in VELDO.PKG.F to VELDO__PKG__F(). Blanks and comments between the dotted parts vanish with
// the name, while a blank before an argument list stays. VELDO_FIN.INDICE after FROM is a table
// and keeps its dot.
TEST(RewriteOracleSql, CallsStoredUnitsByTheirSqliteNames) {
    expectRewrites({
        {"select VELDO.PKG_VELDO.Get_Empresa EMPRESA from dual",
         "select VELDO__PKG_VELDO__GET_EMPRESA() EMPRESA from dual"},
        {"SELECT veldo_ven.pkg_produto.ppl_composicao (p.x, 0),\n VELDO.PKG.F||'x' FROM dual",
         "SELECT VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO (p.x, 0),\n ORA_CONCAT(VELDO__PKG__F(), 'x') FROM "
         "dual"},
        {"SELECT NVL(DECODE(ID.CODIGO_INDICE,1,1,VELDO_FIN.VALOR_INDICE(ID.CODIGO_INDICE, NE.DATA)),1) F\n"
         "FROM VELDO_FIN.INDICE ID",
         "SELECT NVL(DECODE(ID.CODIGO_INDICE,1,1,VELDO_FIN__VALOR_INDICE(ID.CODIGO_INDICE, NE.DATA)),1) F\n"
         "FROM VELDO_FIN.INDICE ID"},
        {"SELECT (select VELDO_MAT.Pkg_Nota_Entrada_Ocorr_Item.RETORNA_CONDICAO_PAGTO_OC(c.Id)\n"
         "from dual) P FROM t",
         "SELECT (select VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_OC(c.Id)\n"
         "from dual) P FROM t"},
        {"SELECT VELDO /* owner */ . PKG . F FROM dual", "SELECT VELDO__PKG__F() FROM dual"},
    });
    // The function does its own upper-casing, as the lower-case call below shows, and takes names
    // of two parts as well as three.
    EXPECT_EQ(mangledUnitName(QStringLiteral("VELDO.PKG_VELDO.GET_EMPRESA")).toStdString(),
              "VELDO__PKG_VELDO__GET_EMPRESA");
    EXPECT_EQ(mangledUnitName(QStringLiteral("veldo_fin.valor_indice")).toStdString(),
              "VELDO_FIN__VALOR_INDICE");
}

// Names come out in upper case with their dots, in order of first appearance. GET_EMPRESA is
// written twice in different letter case and counts once; the names inside the string and the
// comment do not count, nor does the joined table, but the function inside TABLE(...) does.
TEST(RewriteOracleSql, ReportsEachStoredUnitOnceByItsCanonicalName) {
    EXPECT_EQ(
        units(QStringLiteral(
            "SELECT VELDO_MAT.PKG_ORDEM_COMPRA.valor_unitario_atualizado(i.x), veldo.pkg_veldo.get_empresa,\n"
            "       VELDO.PKG_VELDO.GET_EMPRESA, VELDO_FIN.VALOR_INDICE(1, 2), 'VELDO.PKG.IN_STRING(1)'\n"
            "  FROM TABLE(VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P)) PPL -- VELDO.PKG.IN_COMMENT\n"
            "  JOIN VELDO_MAT.item_entrada i ON i.k = PPL.k")),
        "VELDO_MAT.PKG_ORDEM_COMPRA.VALOR_UNITARIO_ATUALIZADO VELDO.PKG_VELDO.GET_EMPRESA "
        "VELDO_FIN.VALOR_INDICE VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA");
    // A procedure called without parentheses in a block counts as well.
    EXPECT_EQ(units(QStringLiteral("BEGIN VELDO.SET_NLS_PARAMETERS; END;")), "VELDO.SET_NLS_PARAMETERS");
    // Neither name qualifies: VELDO_MAT.T is the target table before its column list, and OTHER is
    // not an owner whose units are rewritten.
    EXPECT_EQ(units(QStringLiteral("INSERT INTO VELDO_MAT.T (A) VALUES (OTHER.PKG.F(1))")), "");
}

// SQLite has no anonymous blocks, so BEGIN, END, their semicolons and a leading comment give way
// to a SELECT that evaluates the call. Arguments keep their inner blanks but are rewritten like
// other expressions, so SYSDATE becomes ORA_SYSDATE() there too. A procedure without an owner
// keeps its spelling and gains parentheses; null is not a call and gains none.
TEST(RewriteOracleSql, TurnsAnonymousBlocksIntoOneCall) {
    expectRewrites({
        {"begin\nVELDO_MAT.PKG_X.P(:A, 'Q', :B);\nend;", "SELECT VELDO_MAT__PKG_X__P(:A, 'Q', :B)"},
        {"BEGIN VELDO.SET_NLS_PARAMETERS; END;", "SELECT VELDO__SET_NLS_PARAMETERS()"},
        {"BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END",
         "SELECT VELDO__PKG_VELDO__SET_EMPRESA(:empresa)"},
        {"  -- company\n  Begin\n    veldo.pkg_veldo.set_empresa( :empresa ) ;\n  End ;  \n",
         "SELECT VELDO__PKG_VELDO__SET_EMPRESA( :empresa )"},
        {"begin\nVELDO_MAT.PKG_X.P(:A, SYSDATE, 'a' || :b, user);\nend;",
         "SELECT VELDO_MAT__PKG_X__P(:A, ORA_SYSDATE(), ORA_CONCAT('a', :b), ORA_USER())"},
        {"begin local_proc; end;", "SELECT local_proc()"},
        {"begin null; end;", "SELECT null"},
    });
}

// SQLite names a table-valued function directly in FROM, so TABLE and its own pair of parentheses
// go, together with the blanks just inside them. The alias stays, because the rest of the query
// refers to it, and a function without arguments still gets its empty pair.
TEST(RewriteOracleSql, CallsTableFunctionsWithoutTable) {
    expectRewrites({
        {"SELECT PPL.*\n"
         "FROM TABLE(VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) PPL\n"
         "ORDER BY PPL.CODIGO_MATERIAL",
         "SELECT PPL.*\n"
         "FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA) PPL\n"
         "ORDER BY PPL.CODIGO_MATERIAL"},
        {"select x from veldo_mat.item_entrada i,\n table ( veldo_ven.pkg_produto.ppl_composicao(i.p, 0) ) "
         "ppl",
         "select x from veldo_mat.item_entrada i,\n VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(i.p, 0) ppl"},
        {"SELECT * FROM TABLE(VELDO.PKG.LISTA) x", "SELECT * FROM VELDO__PKG__LISTA() x"},
    });
}

// The replacement is a function call, which would otherwise change the result's column heading,
// and code that looks a field up by name would miss it. An alias is therefore added in upper case
// when the pseudo column is a whole select item without one: sysdate becomes ORA_SYSDATE()
// SYSDATE. Inside NVL or a sum, or after an alias of its own such as "Data", nothing is added.
// SYSDATE + 1 needs ORA_ADD because its left side is a date.
TEST(RewriteOracleSql, ReplacesThePseudoColumns) {
    expectRewrites({
        {"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT ORA_SYSDATE() \"Data\" FROM DUAL"},
        {"select user \"USER\" from dual", "select ORA_USER() \"USER\" from dual"},
        {"UPDATE T SET D = sysdate, U = User WHERE K = :user AND T.user = 'USER'",
         "UPDATE T SET D = ORA_SYSDATE(), U = ORA_USER() WHERE K = :user AND T.user = 'USER'"},
        {"SELECT TRUNC(SYSDATE)-1 FROM dual", "SELECT ORA_SUB(TRUNC(ORA_SYSDATE()), 1) FROM dual"},
        // Alone in a select item each keeps its Oracle heading.
        {"SELECT USER FROM DUAL", "SELECT ORA_USER() USER FROM DUAL"},
        {"select distinct sysdate, 1 x, user from dual",
         "select distinct ORA_SYSDATE() SYSDATE, 1 x, ORA_USER() USER from dual"},
        {"SELECT NVL(USER, 'x'), SYSDATE + 1 FROM DUAL",
         "SELECT NVL(ORA_USER(), 'x'), ORA_ADD(ORA_SYSDATE(), 1) FROM DUAL"},
    });
}

// An unquoted role name is folded to upper case and a quoted one keeps its case, as Oracle does
// with identifiers. The value after IDENTIFIED BY may start with a digit, which the tokenizer
// splits into a number and a name, yet it must arrive as one literal. In the quoted value the
// doubled double quote becomes one and the single quote is doubled, so the whole value stays
// inside its string. Without IDENTIFIED BY the second argument is NULL.
TEST(RewriteOracleSql, EnablesRolesThroughAFunctionWithQuotedValues) {
    expectRewrites({
        {"SET ROLE VELDO_USER IDENTIFIED BY ABC123XYZ", "SELECT ORA_SET_ROLE('VELDO_USER', 'ABC123XYZ')"},
        {"set role veldo_user identified by 9ZX8A", "SELECT ORA_SET_ROLE('VELDO_USER', '9ZX8A')"},
        {"SET ROLE VELDO_USER IDENTIFIED BY \"x'); DROP TABLE t; --\"\"\"",
         "SELECT ORA_SET_ROLE('VELDO_USER', 'x''); DROP TABLE t; --\"')"},
        {"SET ROLE \"Mixed\"", "SELECT ORA_SET_ROLE('Mixed', NULL)"},
        {"SET ROLE VELDO_USER", "SELECT ORA_SET_ROLE('VELDO_USER', NULL)"},
    });
}

// The condition turns into 1 = 1, so the AND chain around it remains valid, and LIMIT 1 goes to
// the end of the query that holds it. That end lies after ORDER BY, as SQLite's grammar requires,
// and directly behind the last token, before a trailing comment or the line break in front of a
// closing parenthesis. A limit in a subquery leaves the outer query and the other branches of a
// UNION unlimited.
TEST(RewriteOracleSql, LimitsTheQueryThatAsksForRownumOne) {
    expectRewrites({
        {"SELECT x FROM t WHERE ROWNUM = 1", "SELECT x FROM t WHERE 1 = 1 LIMIT 1"},
        {"SELECT x FROM t WHERE a = 1 AND rownum=1 ORDER BY x -- first",
         "SELECT x FROM t WHERE a = 1 AND 1 = 1 ORDER BY x LIMIT 1 -- first"},
        {"SELECT (SELECT y FROM u WHERE ROWNUM = 1 AND u.k = t.k\n) FROM t WHERE t.a = 2",
         "SELECT (SELECT y FROM u WHERE 1 = 1 AND u.k = t.k LIMIT 1\n) FROM t WHERE t.a = 2"},
        {"SELECT a FROM t UNION\n"
         "SELECT NVL((SELECT b FROM u WHERE (u.a = 1 OR u.b = 2) AND ROWNUM = 1), 0) FROM v",
         "SELECT a FROM t UNION\n"
         "SELECT NVL((SELECT b FROM u WHERE (u.a = 1 OR u.b = 2) AND 1 = 1 LIMIT 1), 0) FROM v"},
        {"SELECT a FROM t WHERE ROWNUM = 1 AND b = c || VELDO.P.F",
         "SELECT a FROM t WHERE 1 = 1 AND b = ORA_CONCAT(c, VELDO__P__F()) LIMIT 1"},
    });
}

// Oracle reads NULL in a concatenation as empty text, whereas SQLite's || makes the whole result
// NULL. A chain becomes one call with a comma in place of each ||, so a || b || c has three
// arguments, while a chain in parentheses becomes a call of its own. Line breaks and comments
// between operands stay where they were.
TEST(RewriteOracleSql, TurnsConcatenationIntoANullSafeCall) {
    // The case a || b + 1 || d shows the ranking: with a = 1, b = 2 and d = 3, Oracle joins 12,
    // adds 1 to get 13, then joins 133. Hence the inner ORA_CONCAT sits in ORA_NUM, and the sum is
    // the first argument of the outer call.
    expectRewrites({
        {"select ne.codigo_fornecedor || '   ' || f.razao_social from t",
         "select ORA_CONCAT(ne.codigo_fornecedor, '   ', f.razao_social) from t"},
        {"select oc.ano_ordem_compra || '/' || oc.numero_ordem_compra NUMERO from t",
         "select ORA_CONCAT(oc.ano_ordem_compra, '/', oc.numero_ordem_compra) NUMERO from t"},
        {"select '(' || to_char(e.codigo_empresa,'09') || ') ' || e.razao_social from t",
         "select ORA_CONCAT('(', to_char(e.codigo_empresa,'09'), ') ', e.razao_social) from t"},
        {"SELECT SUBSTR(PPL.CODIGO_MATERIAL||' - '||PPL.DESCRICAO_MATERIAL,1,255) PRODUTO,\n"
         "LPAD(REPLACE(TO_CHAR(NVL(PPL.TOLERANCIA, 0), '990.00'), '.', ',') ||'%', 9, ' ') TOLERANCIA_DESC\n"
         "FROM t",
         "SELECT SUBSTR(ORA_CONCAT(PPL.CODIGO_MATERIAL, ' - ', PPL.DESCRICAO_MATERIAL),1,255) PRODUTO,\n"
         "LPAD(ORA_CONCAT(REPLACE(TO_CHAR(NVL(PPL.TOLERANCIA, 0), '990.00'), '.', ','), '%'), 9, ' ') "
         "TOLERANCIA_DESC\n"
         "FROM t"},
        {"SELECT '    ' || tmp.produto PRODUTO FROM t",
         "SELECT ORA_CONCAT('    ', tmp.produto) PRODUTO FROM t"},
        // Operands: signs, groups holding chains, CASE, CAST, quoted names, parameters, N'' strings.
        {"SELECT -a || (b || c)\n"
         "|| CASE WHEN x = 1 THEN CASE y WHEN 2 THEN 'p' || q END END\n"
         "|| CAST(d AS VARCHAR2(9)) FROM t",
         "SELECT ORA_CONCAT(-a, (ORA_CONCAT(b, c))\n"
         ", CASE WHEN x = 1 THEN CASE y WHEN 2 THEN ORA_CONCAT('p', q) END END\n"
         ", CAST(d AS VARCHAR2(9))) FROM t"},
        {"SELECT t.\"Nome\"||:sep||? || N'ção' FROM t",
         "SELECT ORA_CONCAT(t.\"Nome\", :sep, ?, 'ção') FROM t"},
        {"SELECT a ||\n  b -- b\n  || /* c */ c FROM t",
         "SELECT ORA_CONCAT(a,\n  b -- b\n  , /* c */ c) FROM t"},
        {"SELECT (SELECT a || b FROM u) || c FROM t",
         "SELECT ORA_CONCAT((SELECT ORA_CONCAT(a, b) FROM u), c) FROM t"},
        // Oracle ranks || with binary + and -, below * and /, left to right; a text in a sum
        // is read as a number.
        {"SELECT 1 + 2 || c, a || 2 * 3, a || b - 1, a || b + 1 || d FROM t",
         "SELECT ORA_CONCAT(1 + 2, c), ORA_CONCAT(a, 2 * 3), ORA_NUM(ORA_CONCAT(a, b)) - 1, "
         "ORA_CONCAT(ORA_NUM(ORA_CONCAT(a, b)) + 1, d) FROM t"},
        {"UPDATE t SET a = b || c WHERE d = 'x' || :p",
         "UPDATE t SET a = ORA_CONCAT(b, c) WHERE d = ORA_CONCAT('x', :p)"},
    });
}

// Repeats a branch holding a concatenation, a ROWNUM subquery and a table function 150 times, so
// the rewrites must keep finding their places far into one statement.
TEST(RewriteOracleSql, KeepsEveryBranchOfALongUnion) {
    QString oracle;
    QString sqlite;
    for (int i = 0; i < 150; ++i) {
        const QString n = QString::number(i);
        // The separator goes before each branch but the first, giving 149 for 150 branches.
        if (i > 0) {
            oracle += QStringLiteral("UNION ALL\n");
            sqlite += QStringLiteral("UNION ALL\n");
        }
        oracle +=
            "SELECT pr.codigo_material || ' - ' || pr.descricao produto, " + n +
            " n, (SELECT x FROM u WHERE ROWNUM = 1) y\n  FROM TABLE(veldo_ven.pkg_produto.ppl_composicao(" +
            n + ")) pr\n";
        // Built with the same n as the Oracle branch, so a lost, doubled or swapped branch shows
        // up as a difference.
        sqlite +=
            "SELECT ORA_CONCAT(pr.codigo_material, ' - ', pr.descricao) produto, " + n +
            " n, (SELECT x FROM u WHERE 1 = 1 LIMIT 1) y\n  FROM VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(" +
            n + ") pr\n";
    }
    EXPECT_EQ(rewriteOracleSql(oracle).sql.toStdString(), sqlite.toStdString());
    // 150 calls of one unit are reported as a single name.
    EXPECT_EQ(units(oracle), "VELDO_VEN.PKG_PRODUTO.PPL_COMPOSICAO");
}

// SQLite divides two integers without a fraction, so 1 / 2 gives 0 where Oracle gives 0.5; ORA_DIV
// stands in for the operator. In d/e*f the division is done first and becomes an argument of the
// multiplication. 4 * 5 involves two known numbers and stays as it is.
TEST(SqlRewriterDivision, EveryDivisionIsOraclesDecimalOne) {
    expectRewrites({
        {"select (1 - 2) / c, d/e*f, 4 * 5 from t",
         "select ORA_DIV((1 - 2), c), ORA_MUL(ORA_DIV(d, e), f), 4 * 5 from t"},
        {"select '1/2' /* a/b */ from t", "select '1/2' /* a/b */ from t"},
    });
}

// Inserted text can fuse with its neighbour. Without the added blank, SELECT'a'||'b' would begin
// with the single word SELECTORA_CONCAT, and dropping the N from 'a'N'b' would leave 'a''b', which
// is one literal containing a quote.
TEST(RewriteOracleSql, KeepsTokensApartWhereARewriteMeetsThem) {
    expectRewrites({
        // Oracle needs no blank between a keyword and a literal; the call put there does.
        {"SELECT'a'||'b' FROM dual", "SELECT ORA_CONCAT('a', 'b') FROM dual"},
        {"SELECT CASE WHEN x = 1 THEN'a'||'b' ELSE'c'||'d' END FROM t",
         "SELECT CASE WHEN x = 1 THEN ORA_CONCAT('a', 'b') ELSE ORA_CONCAT('c', 'd') END FROM t"},
        {"SELECT 1 FROM t WHERE a = 1 AND ROWNUM=1AND b = 2",
         "SELECT 1 FROM t WHERE a = 1 AND 1 = 1 AND b = 2 LIMIT 1"},
        // Not Oracle, yet a rewrite must not turn them into something else: a longer parameter,
        // one literal out of two.
        {"select ::b||c from t", "select : ORA_CONCAT(:b, c) from t"},
        {"select 'a'N'b' from t", "select 'a' 'b' from t"},
    });
}

// Oracle takes an empty string literal as NULL, SQLite as a text of length zero. So a = '' becomes
// a = NULL, which is true for no row in either database. A literal holding one escaped quote or
// one blank is not empty and stays.
TEST(RewriteOracleSql, EmptyLiteralsAreNull) {
    expectRewrites({
        {"SELECT '', N'' FROM t WHERE a = '' OR b = NVL(c, '') || ''",
         "SELECT NULL, NULL FROM t WHERE a = NULL OR b = ORA_CONCAT(NVL(c, NULL), NULL)"},
        {"begin VELDO.PKG.P(''); end;", "SELECT VELDO__PKG__P(NULL)"},
        {"SELECT '''', ' ' FROM t", "SELECT '''', ' ' FROM t"},
    });
}

namespace {

// VELDO_MAT.T (N NUMBER, S VARCHAR2, D DATE) and U (K NUMBER); no other table is known.
class TwoTables : public erp::sqlite::ColumnTypes {
public:
    // The answers differ in meaning: a type for a known column, nullopt for a known table that
    // lacks the column, and Unknown for a table nothing is known about.
    std::optional<SqlType> columnType(const QString& schema, const QString& table,
                                      const QString& column) const override {
        // The comparison is exact and in upper case, while the statements below write t and n in
        // lower case, so the rewriter has to fold names before it asks.
        if (table == u"T" && (schema.isEmpty() || schema == u"VELDO_MAT")) {
            if (column == u"N")
                return SqlType::Number;
            if (column == u"S")
                return SqlType::Text;
            if (column == u"D")
                return SqlType::Date;
            return std::nullopt;
        }
        // U matches under whatever schema. Number is wrapped in std::optional because the
        // conditional operator finds no common type for a bare SqlType and nullopt.
        if (table == u"U")
            return column == u"K" ? std::optional(SqlType::Number) : std::nullopt;
        return SqlType::Unknown;
    }
};

// Returns the message of a DatabaseError in place of the SQL, so refused statements can stand in
// the same table as rewritten ones.
std::string typedRewrite(const char* sql) {
    const TwoTables columns;
    try {
        return rewriteOracleSql(QString::fromUtf8(sql), &columns).sql.toStdString();
    } catch (const erp::dataset::DatabaseError& error) {
        return error.message().toStdString();
    }
}

} // namespace

// Operators of known numbers stay SQLite's; a column compared with a literal stays bare, so
// its index still serves the condition.
TEST(RewriteOracleSql, GivesOperatorsOraclesMeaningFromTheColumnsDeclaredTypes) {
    // In n = '5' the literal is converted and the column left bare, but in s = 5 the text column
    // itself needs ORA_NUM, since Oracle compares a text and a number as numbers. The positions in
    // the messages count from 1 and point at the operator: in SELECT -d the minus is character 8,
    // and in the refused UPDATE the equals sign is character 26.
    const Case cases[] = {
        {"SELECT t.n + t.n * 2, t.d + 1, t.d - t.d, t.s + 1, -t.s FROM VELDO_MAT.t t",
         "SELECT t.n + t.n * 2, ORA_ADD(t.d, 1), ORA_SUB(t.d, t.d), ORA_NUM(t.s) + 1, -ORA_NUM(t.s) FROM "
         "VELDO_MAT.t t"},
        {"SELECT n FROM VELDO_MAT.t WHERE n = '5' AND s = 5 AND d > SYSDATE - 1 AND s = 'x' AND n BETWEEN "
         "'1' AND 9",
         "SELECT n FROM VELDO_MAT.t WHERE n = ORA_NUM('5') AND ORA_NUM(s) = 5 AND d > ORA_SUB(ORA_SYSDATE(), "
         "1) "
         "AND s = 'x' AND n BETWEEN ORA_NUM('1') AND 9"},
        // A correlated subquery sees the outer query's tables; a derived table's columns have
        // no declared type, and their operators decide on the values.
        {"SELECT 1 FROM VELDO_MAT.t x WHERE EXISTS (SELECT 1 FROM u WHERE u.k = x.s)",
         "SELECT 1 FROM VELDO_MAT.t x WHERE EXISTS (SELECT 1 FROM u WHERE u.k = ORA_NUM(x.s))"},
        {"SELECT q.n + 1, k * 2 FROM (SELECT n FROM VELDO_MAT.t) q, u",
         "SELECT ORA_ADD(q.n, 1), k * 2 FROM (SELECT n FROM VELDO_MAT.t) q, u"},
        {"SELECT NVL(t.n, 0) + 1, TRUNC(t.d) + 1 FROM VELDO_MAT.t t JOIN u ON u.k = t.n WHERE TO_CHAR(t.n) = "
         "1",
         "SELECT NVL(t.n, 0) + 1, ORA_ADD(TRUNC(t.d), 1) FROM VELDO_MAT.t t JOIN u ON u.k = t.n WHERE "
         "ORA_NUM(TO_CHAR(t.n)) = 1"},
        // SET assigns: a NUMBER column reads a text as a number, a text column takes a number.
        {"UPDATE VELDO_MAT.t SET d = d + 1, s = 5, n = 'x' WHERE n = '1'",
         "UPDATE VELDO_MAT.t SET d = ORA_ADD(d, 1), s = 5, n = ORA_NUM('x') WHERE n = ORA_NUM('1')"},
        {"UPDATE VELDO_MAT.t SET d = 5", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER (line 1, column 26)"},
        {"SELECT 1 FROM VELDO_MAT.t WHERE d = 1",
         "ORA-00932: inconsistent datatypes: expected DATE got NUMBER (line 1, column 35)"},
        {"SELECT -d FROM VELDO_MAT.t",
         "ORA-00932: inconsistent datatypes: expected NUMBER got DATE (line 1, column 8)"},
    };
    // Loops here instead of calling expectRewrites, which passes no column types.
    for (const Case& c : cases)
        EXPECT_EQ(typedRewrite(c.oracle), c.sqlite) << c.oracle;
}
