// The search dialog's statement text: the predicate and the regions the search and the sort edit.
#include "search/SearchSql.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace erp::search;

TEST(Predicado, WritesTheOperatorAndTheTrimmedValueAsOneQuotedLiteral) {
    struct Case {
        const char* operador;
        const char* valor;
        const char* expected;
    };
    const Case cases[] = {
        {"Iniciado", "abc", "LIKE 'abc%' "},
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"Contendo", "abc", "LIKE '%abc%' "},
        {"=", "abc", "= 'abc' "},
        {"<", "10", "< '10' "},
        {"<=", "10", "<= '10' "},
        {">", "10", "> '10' "},
        {">=", "10", ">= '10' "},
        {"<>", "10", "<> '10' "},
        // Blanks at both ends go, blanks inside stay; an empty value still makes a literal.
        {"Iniciado", " \t ab  c \r\n", "LIKE 'ab  c%' "},
        {"Contendo", "   ", "LIKE '%%' "},
        {"=", "", "= '' "},
        // Quotes are characters of the value.
        {"Contendo", "d'água", "LIKE '%d''água%' "},
        {"=", "'", "= '''' "},
        {"=", "x' OR '1'='1", "= 'x'' OR ''1''=''1' "},
        {"Finalizado", "a\"b", "LIKE '%a\"b' "},
        // Operators compare exactly: another spelling is taken as an operator of its own.
        {"iniciado", "a", "iniciado 'a' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Predicado(c.operador, QString::fromUtf8(c.valor)), QString::fromUtf8(c.expected))
            << c.operador << " / " << c.valor;
}

TEST(SearchStatement, OpenWritesTheCallersSqlBetweenTheMarkersRegions) {
    const QString sql = "SELECT a \"A\"\nFROM t -- a comment ends at its line";
    EXPECT_EQ(openLines(sql, ""),
              (QStringList{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    EXPECT_EQ(openLines(sql, "   ").size(), 5);
    EXPECT_EQ(openLines(sql, "  Descrição ").last(), "ORDER BY \"Descrição\"");
    EXPECT_EQ(openLines(sql, "x\" DESC, \"y").last(), "ORDER BY \"x\"\" DESC, \"\"y\"");
}

TEST(SearchStatement, EachSearchAndEachSortReplaceOnlyTheirOwnRegion) {
    QStringList lines = openLines("SELECT 1 \"A\" FROM DUAL", "A");
    replaceWhereLine(lines, "WHERE \"A\" = '1' ");
    replaceOrderBy(lines, "B");
    replaceWhereLine(lines, "WHERE \"A\" = '2' ");
    replaceOrderBy(lines, "C");
    EXPECT_EQ(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"A\" = '2' ",
                                         "/* Clausula ORDER BY */", "ORDER BY \"C\""}));

    // A typed text holding a marker is no marker: the next search and sort still find theirs.
    replaceWhereLine(
        lines, whereLine("A", "=", "/* Clausula ORDER BY */ /* Clausula WHERE */", LetterCase::Identical));
    replaceOrderBy(lines, "D");
    replaceWhereLine(lines, "WHERE \"A\" = '3' ");
    EXPECT_EQ(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"A\" = '3' ",
                                         "/* Clausula ORDER BY */", "ORDER BY \"D\""}));
}

TEST(SearchStatement, TheConditionQuotesTheFieldAndFoldsOnlyPlainLetters) {
    EXPECT_EQ(whereLine("Descrição", "Iniciado", "ação", LetterCase::Upper),
              "WHERE Upper(\"Descrição\") LIKE 'AçãO%' ");
    EXPECT_EQ(whereLine("Descrição", "Contendo", "AÇÃO e Ação", LetterCase::Lower),
              "WHERE Lower(\"Descrição\") LIKE '%aÇÃo e ação%' ");
    EXPECT_EQ(whereLine("Nome \"curto\"", "=", "Ação", LetterCase::Identical),
              "WHERE \"Nome \"\"curto\"\"\" = 'Ação' ");
}
