/*
 * Checks how SQL text is cut into tokens, and how SignificantTokens numbers those that are neither
 * blanks nor comments. The tokenizer tests render a token list as one string of labels and texts,
 * so a case can be read and compared at a glance. Others verify that the tokens cover the text
 * without gaps and that unterminated text raises a DatabaseError with a position. The last test
 * walks a small statement, including the places just outside it, with a word classifier made for
 * the purpose.
 */
#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlSignificantTokens.h"
#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

using erp::dataset::DatabaseError;
using erp::sqlite::SignificantTokens;
using erp::sqlite::SqlToken;
using erp::sqlite::SqlTokenKind;
using erp::sqlite::tokenizeSql;

namespace {

// The labels are indexed by the numeric value of the kind, so their order has to follow the
// enumerators of SqlTokenKind. A kind added or moved there needs the same change here.
QString describe(const std::vector<SqlToken>& tokens) {
    static const char* const names[] = {"id", "qid", "str", "num", "param", "op", "comment", "ws"};
    QStringList parts;
    // Both values go into one arg() call, which fills the markers together, so a token text that
    // itself contained %1 would not be replaced again.
    for (const SqlToken& token : tokens)
        parts << QStringLiteral("%1[%2]").arg(QLatin1String(names[int(token.kind)]), token.text);
    return parts.join(u' ');
}

// The text is held in a variable, so it is still alive while describe reads the tokens cut from
// it.
std::string tokensOf(const char* sql) {
    const QString text = QString::fromUtf8(sql);
    return describe(tokenizeSql(text)).toStdString();
}

} // namespace

// Boundaries worth knowing: 1ex gives the number 1 and the name ex, because an e without digits is
// no exponent; a:=b holds the operator := and no parameter; a prefix N belongs to its string; the
// line break that ends a -- comment is a separate blank token. Two minus signs with a blank
// between them remain two operators.
TEST(SqlTokenizer, SplitsEachKindAtItsBoundaries) {
    const struct {
        const char* sql;
        const char* tokens;
    } cases[] = {
        {"Select x_1$#", "id[Select] ws[ ] id[x_1$#]"},
        {"\"a \"\"b\"\"\".c", "qid[\"a \"\"b\"\"\"] op[.] id[c]"},
        {"'it''s -- not /* a comment'||N'ção'", "str['it''s -- not /* a comment'] op[||] str[N'ção']"},
        {"n''''", "str[n'''']"},
        {"12.50 .5 1e5 2E-3 9ABC 1ex", "num[12.50] ws[ ] num[.5] ws[ ] num[1e5] ws[ ] num[2E-3] ws[ ] num[9] "
                                       "id[ABC] ws[ ] num[1] id[ex]"},
        {":empresa,:1,?,?2,a:=b", "param[:empresa] op[,] param[:1] op[,] param[?] op[,] param[?2] op[,] "
                                  "id[a] op[:=] id[b]"},
        {"a<>b!=c<=d>=e=f", "id[a] op[<>] id[b] op[!=] id[c] op[<=] id[d] op[>=] id[e] op[=] id[f]"},
        {"a -- rest 'of\nb/* x\n*/c",
         "id[a] ws[ ] comment[-- rest 'of] ws[\n] id[b] comment[/* x\n*/] id[c]"},
        {"a - -b", "id[a] ws[ ] op[-] ws[ ] op[-] id[b]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.sql), c.tokens) << c.sql;
}

// Each token must start exactly where the one before it ended, blanks and comments included.
TEST(SqlTokenizer, TokensCoverTheWholeTextInOrder) {
    const QString sql = QStringLiteral("SELECT ne.situacao, 'a''b' \"X\"\n"
                                       "  FROM VELDO_MAT.nota_entrada ne -- c\n"
                                       " WHERE ne.codigo = :codigo /* d */ AND x <> 1.5");
    QString joined;
    qsizetype offset = 0;
    for (const SqlToken& token : tokenizeSql(sql)) {
        EXPECT_EQ(token.offset, offset);
        joined += token.text;
        offset = token.end();
    }
    // Catches text dropped after the last token, which the offset check in the loop cannot notice.
    EXPECT_EQ(joined, sql);
}

// Lines and columns count from 1 and name the opening character, which for N'abc is the N in
// column 3. In 'a'' the doubled quote is an escaped one, so the literal is still open at the end
// of the text.
TEST(SqlTokenizer, UnterminatedTextIsAnErrorNamingWhereItStarts) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELECT 'abc FROM dual", "unterminated string literal starting at line 1, column 8"},
        {"SELECT 'a''", "unterminated string literal starting at line 1, column 8"},
        {"SELECT\n  N'abc", "unterminated string literal starting at line 2, column 3"},
        {"SELECT \"abc\"\" FROM dual", "unterminated quoted identifier starting at line 1, column 8"},
        {"SELECT 1\n FROM dual /* x", "unterminated comment starting at line 2, column 12"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        try {
            tokenizeSql(sql);
            // A text accepted without an exception would otherwise pass unnoticed.
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.what();
        }
    }
}

namespace {
// SignificantTokens is a template over the word type; None is what it reports for a token that is
// no known word and for an index outside the statement.
enum class TestWord { None, Select, From };
TestWord testWordOf(QStringView text) {
    if (text.compare(u"select", Qt::CaseInsensitive) == 0)
        return TestWord::Select;
    return text.compare(u"from", Qt::CaseInsensitive) == 0 ? TestWord::From : TestWord::None;
}
} // namespace

// The walkers count significant tokens only and look one past either end without checking.
TEST(SignificantTokens, NumberTheTokensBetweenBlanksAndComments) {
    // Six tokens count here, numbered from 0: select, a, ||, b, FROM and t.
    const QString sql = QStringLiteral("/* head */ select a ||\n b -- tail\nFROM t");
    const SignificantTokens<TestWord> tokens(sql, testWordOf);
    ASSERT_EQ(tokens.size(), 6);
    EXPECT_EQ(tokens[0].text, u"select");
    EXPECT_EQ(tokens.word(0), TestWord::Select);
    EXPECT_EQ(tokens.word(4), TestWord::From);
    EXPECT_EQ(tokens.word(1), TestWord::None);
    EXPECT_TRUE(tokens.isOperator(2, u"||"));
    EXPECT_TRUE(tokens.isIdentifier(5));
    for (const int outside : {-1, 6}) {
        EXPECT_EQ(tokens.word(outside), TestWord::None);
        EXPECT_FALSE(tokens.isOperator(outside, u"||"));
        EXPECT_FALSE(tokens.isIdentifier(outside));
    }
    // The last token is the one-letter t, hence size() - 1. The index just past it yields the end
    // of the text, so a position after the last token can be asked for without a special case.
    EXPECT_EQ(tokens.offsetOf(5), sql.size() - 1);
    EXPECT_EQ(tokens.offsetOf(6), sql.size());
    // What stands around a token, blanks and comments included: a comment opens the text.
    EXPECT_EQ(tokens.adjacent(0, -1)->kind, SqlTokenKind::Whitespace);
    EXPECT_EQ(tokens.adjacent(2, 1)->text, u"\n ");
    EXPECT_EQ(tokens.adjacent(3, 1)->kind, SqlTokenKind::Whitespace);
    EXPECT_EQ(tokens.adjacent(5, 1), nullptr);
    // The opening comment and its blank take 11 characters, so this view starts at select and
    // nothing stands before its first token.
    const SignificantTokens<TestWord> opening(QStringView(sql).mid(11), testWordOf);
    EXPECT_EQ(opening.adjacent(0, -1), nullptr);
}
