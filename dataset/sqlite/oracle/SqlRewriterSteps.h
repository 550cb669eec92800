#pragma once

// The rewriter's state and steps, shared by the files that define them. Internal to the
// rewriter: the rest of the project includes SqlRewriter.h.

#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlOperandTypes.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "dataset/sqlite/oracle/SqlSignificantTokens.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace erp::sqlite::rewriter {

// The words the rewriter looks for. Reserved words come first: none of them can be an operand,
// and a few of them steer the rewrites (clauses, table-name positions). The names after them
// are ordinary identifiers with a meaning here.
// clang-format off
enum class Word {
    None, All, And, Any, As, Asc, Between, By, Case, Connect, Create, Delete, Desc, Distinct, Else,
    End, Escape, Except, Exists, For, From, Group, Having, In, Index, Insert, Intersect, Into, Is,
    Join, Like, Minus, Not, On, Or, Order, Prior, References, Select, Set, Some, Start, Table, Then,
    Union, Unique, Update, Using, Values, View, When, Where, With,
    FirstName, // not reserved from here on
    Begin = FirstName, Bitmap, Declare, Identified, NoRole, Null, Over, Role, Rownum, Sysdate, User,
    Veldo, VeldoMat, VeldoVen, VeldoFis, VeldoFin, // the ERP schemas
};
// clang-format on

inline bool isReserved(Word word) {
    return word != Word::None && word < Word::FirstName;
}

inline bool isErpSchema(Word word) {
    return word >= Word::Veldo && word <= Word::VeldoFin;
}

Word wordOf(QStringView text);

// "a""b" -> a"b
QString unquotedIdentifier(QStringView quoted);

// Where several edits touch one position: what closes the text before it comes first, then
// what opens the text after it, outermost first, then the replacement that starts there.
// A comparison encloses its operands, a sum its terms, a product its factors.
// The row filter's own parenthesis around a WHERE clause encloses everything else in it.
enum class EditOrder {
    CallParens,
    Close,
    CloseRowFilter,
    Limit,
    OpenRowFilter,
    OpenComparison,
    OpenSum,
    OpenProduct,
    Replace
};

struct Edit {
    qsizetype begin;
    qsizetype end;
    QString text;
    EditOrder order;
    bool rowFilter = false; // left out of the fidelity check: it adds names of its own
};

// The state of one query level: a parenthesis level, or the statement itself.
struct Frame {
    enum class Clause { None, Select, From, Where, Set, Other };
    bool query = false;
    bool compound = false;
    bool orInWhere = false;
    bool needsLimit = false;
    Clause clause = Clause::None;
    bool tableList = false;               // a parenthesis opened where a FROM list names tables
    int where = -1;                       // the level's WHERE
    int items = 0;                        // expressions and other tokens seen at this level
    SqlType firstType = SqlType::Unknown; // of the expression that opens the level, if one does
};

// An operand between significant tokens first and end (exclusive), with its Oracle type.
struct Operand {
    int first;
    int end;
    SqlType type;
};

// A parenthesis: the index after it, the type of what it holds when that is one expression,
// and the type of the expression it opens with (a function's first argument).
struct Group {
    int end;
    SqlType single;
    SqlType first;
};

enum class Stop { EndOfStatement, CloseParen, CaseEnd };

class Rewriter {
public:
    Rewriter(const QString& sql, const ColumnTypes* columns, const RowFilters* filters)
        : sql_(sql), tokens_(sql, wordOf), columns_(columns), filters_(filters) {}

    RewrittenSql run();

private:
    // Defined in SqlRewriter.cpp (statements and the walk), SqlRewriteOperators.cpp (expressions:
    // operand types and Oracle's operators), SqlRewriteNames.cpp (names, stored units and
    // pseudo-columns) and SqlRewriteRowFilters.cpp (tables read through row filters).

    // ---- tokens (`tokens_` counts the significant ones only)

    bool isName(int i) const {
        return i < tokens_.size() &&
               (tokens_[i].kind == SqlTokenKind::QuotedIdentifier ||
                (tokens_[i].kind == SqlTokenKind::Identifier && !isReserved(tokens_.word(i))));
    }
    bool isSchema(int i) const { return isErpSchema(tokens_.word(i)); }
    QString at(int i) const { return sqlPosition(sql_, tokens_.offsetOf(i)); }

    [[noreturn]] void invalid(const QString& problem) const {
        throw dataset::DatabaseError(QStringLiteral("Invalid SQL: ") + problem);
    }
    [[noreturn]] void unsupported(const QString& construct) const {
        throw dataset::DatabaseError(QStringLiteral("Oracle SQL not supported by the embedded database: ") +
                                     construct);
    }

    // ---- edits on the original text

    void insert(qsizetype at, QString text, EditOrder order) {
        edits_.push_back({at, at, std::move(text), order});
    }
    void replace(qsizetype begin, qsizetype end, QString text) {
        edits_.push_back({begin, end, std::move(text), EditOrder::Replace});
    }

    QString applyEdits(bool withRowFilters);
    static void appendApart(QString& out, QStringView piece);
    static bool wouldJoin(QChar before, QChar after);
    void requireFaithful(const QString& rewritten) const;

    // ---- statements

    void statement();
    void anonymousBlock();
    void setRole();

    // ---- the walk over one level of a statement

    int walk(int i, Frame& frame, Stop stop);
    int walkLevel(int i, Frame& frame, Stop stop);
    void noteKeyword(Word k, Frame& frame);
    int rownumCondition(int i, Frame& frame);
    void finishFrame(const Frame& frame, int lastToken);
    int tableFunction(int i);

    // ---- expressions

    bool startsOperand(int i) const;
    int condition(int i, Frame& frame);
    bool isComparison(int i) const;
    void compare(const Operand& left, const Operand& right, int where);
    void assign(const Operand& column, const Operand& value, int where);
    [[noreturn]] void inconsistentTypes(SqlType expected, SqlType got, int where) const;
    void readAsNumber(const Operand& operand, EditOrder order);

    void closeAfter(int last) { insert(tokens_[last].end(), QStringLiteral(")"), EditOrder::Close); }

    Operand expression(int i);
    static SqlType sumType(SqlType left, SqlType right, bool minus);
    void operatorSeparator(int i);
    Operand product(int i);
    Operand unary(int i);
    Operand primary(int i);
    Group group(int open);
    int caseExpression(int i);
    // ---- names

    Operand nameTerm(int first);
    SqlType columnType(int first, int last);
    void pseudoColumn(int i, const QString& call, const QString& heading);
    bool tableNameExpected(int name) const;
    void callStoredUnit(int first, int last, bool hasArguments);
    const RowFilter* rowFilterOf(int first, int last) const;
    bool tableReadAt(int first, int last) const;
    void readThroughFilter(int first, int last, const RowFilter& filter);
    void writeOnlyVisibleRows(const Frame& statement);
    QString nameText(int first, int last) const;

    // The walk recurses for each parenthesis and CASE, through about ten frames a level since it
    // types the operands: refuse nesting that could exhaust the stack, in a sanitizer's build too
    // (SQLite itself stops at an expression depth of 1000; no statement of the product nests 20).
    struct Nesting {
        static constexpr int kMaxDepth = 250;
        Nesting(Rewriter& rewriter, int token) : depth(rewriter.depth_) {
            if (++depth > kMaxDepth)
                rewriter.unsupported(QStringLiteral("parentheses or CASE nested more than %1 deep at %2")
                                         .arg(kMaxDepth)
                                         .arg(rewriter.at(token)));
        }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth;
    };
    const QString& sql_;
    const SignificantTokens<Word> tokens_;
    const ColumnTypes* const columns_;  // none: every column's type is unknown
    const RowFilters* const filters_;   // none: every row is visible
    std::optional<TableScopes> scopes_; // read when a column's type is first asked for
    Frame* frame_ = nullptr;            // the level the walk is at
    bool createIndex_ = false;
    bool setRole_ = false; // written anew, not edited: nothing of the original to keep
    int depth_ = 0;
    std::vector<Edit> edits_;
    QStringList units_;
};

} // namespace erp::sqlite::rewriter
