#pragma once

// The grammar check's state and steps, shared by the files that define them. Internal to the
// check: the rest of the project includes OracleGrammar.h.

#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlSignificantTokens.h"

#include <QSet>
#include <QString>
#include <vector>

namespace erp::sqlite::grammar {

// The words the check looks at. `Reserved` marks the rest of Oracle's reserved words and the
// keywords that may stand before '(' without being a function.
// clang-format off
enum class Word : quint8 {
    None, Reserved, As, Asc, Begin, Blob, Cast, Conflict, Declare, Desc, End, Except, Explain,
    False, From, Insert, Integer, Intersect, Into, Join, Limit, Minus, Null, Offset, On, Or, Plan,
    Query, Real, Replace, Returning, Role, Rownum, Select, Set, Sysdate, Table, Text, True, Union,
    Update, User, References, View,
    Is, Not, Create, Alter, // reserved words the operator check looks at
    Glob, Regexp, Match, Collate, IsNull, NotNull, // SQLite's operators spelled as words
    // clauses after which no table alias can follow
    Connect, Group, Having, Order, Start, Using, Values, Where, With,
};
// clang-format on

Word wordOf(QStringView text);

// Words that can stand neither as an operand nor as a function name.
bool isKeyword(Word word);

// " (linha L, coluna C)" for a position in the statement.
QString positionOf(QStringView sql, qsizetype offset);

// The state of one parenthesis level, or of the statement itself.
struct Frame {
    enum class Clause : quint8 { None, Select, Tables, Other };
    Clause clause = Clause::None;
    int selectWithoutFrom = -1; // a SELECT of this level still waiting for its FROM
    bool cast = false;          // the parentheses of CAST(... AS type)
};

class Checker {
public:
    Checker(QStringView sql, const QSet<QString>& callable)
        : sql_(sql), tokens_(sql, wordOf), callable_(callable) {}

    void run();

private:
    [[noreturn]] void refuse(const QString& message, int i) const {
        throw dataset::DatabaseError(message + positionOf(sql_, tokens_.offsetOf(i)));
    }

    // Defined in OracleGrammar.cpp (the statement's clauses and names) and
    // OracleGrammarExpressions.cpp (SQLite's own operators, functions and types).
    void token(int i);
    void sqliteOperator(int i) const;
    void sqliteWordOperator(int i, Word word) const;
    bool isOracleIsTest(int i) const;
    bool startsValue(int i) const;
    void checkLength(int i, QStringView name) const;
    void closeSelect(Frame& frame) const;
    void name(int i);
    void castType(int i) const;
    void call(int first) const;
    bool tableNameExpected(int name) const;
    static bool isErpSchema(QStringView name);
    bool endsOperand(int i) const;
    bool startsOperand(int i) const;

    QStringView sql_;
    const SignificantTokens<Word> tokens_;
    const QSet<QString>& callable_;
    std::vector<Frame> frames_;
    int first_ = 0;
    bool plsql_ = false;
};

} // namespace erp::sqlite::grammar
