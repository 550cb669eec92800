#include "dataset/sqlite/oracle/SqlRewriter.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlOperandTypes.h"
#include "dataset/sqlite/oracle/SqlRewriteFidelity.h"
#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace erp::sqlite {

namespace {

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

bool isReserved(Word word) {
    return word != Word::None && word < Word::FirstName;
}

bool isErpSchema(Word word) {
    return word >= Word::Veldo && word <= Word::VeldoFin;
}

Word wordOf(QStringView text) {
    // clang-format off
    static const PackedWordTable<Word> words{
        {u"ALL", Word::All}, {u"AND", Word::And}, {u"ANY", Word::Any}, {u"AS", Word::As},
        {u"ASC", Word::Asc}, {u"BETWEEN", Word::Between}, {u"BY", Word::By}, {u"CASE", Word::Case},
        {u"CONNECT", Word::Connect}, {u"CREATE", Word::Create}, {u"DELETE", Word::Delete},
        {u"DESC", Word::Desc}, {u"DISTINCT", Word::Distinct}, {u"ELSE", Word::Else},
        {u"END", Word::End}, {u"ESCAPE", Word::Escape}, {u"EXCEPT", Word::Except},
        {u"EXISTS", Word::Exists}, {u"FOR", Word::For}, {u"FROM", Word::From}, {u"GROUP", Word::Group},
        {u"HAVING", Word::Having}, {u"IN", Word::In}, {u"INDEX", Word::Index},
        {u"INSERT", Word::Insert}, {u"INTERSECT", Word::Intersect}, {u"INTO", Word::Into},
        {u"IS", Word::Is}, {u"JOIN", Word::Join}, {u"LIKE", Word::Like}, {u"MINUS", Word::Minus},
        {u"NOT", Word::Not}, {u"ON", Word::On}, {u"OR", Word::Or}, {u"ORDER", Word::Order},
        {u"PRIOR", Word::Prior}, {u"REFERENCES", Word::References}, {u"SELECT", Word::Select},
        {u"SET", Word::Set}, {u"SOME", Word::Some}, {u"START", Word::Start}, {u"TABLE", Word::Table},
        {u"THEN", Word::Then}, {u"UNION", Word::Union}, {u"UNIQUE", Word::Unique},
        {u"UPDATE", Word::Update}, {u"USING", Word::Using}, {u"VALUES", Word::Values},
        {u"VIEW", Word::View}, {u"WHEN", Word::When}, {u"WHERE", Word::Where}, {u"WITH", Word::With},
        {u"BEGIN", Word::Begin}, {u"BITMAP", Word::Bitmap}, {u"DECLARE", Word::Declare},
        {u"IDENTIFIED", Word::Identified}, {u"NONE", Word::NoRole}, {u"NULL", Word::Null},
        {u"OVER", Word::Over}, {u"ROLE", Word::Role}, {u"ROWNUM", Word::Rownum},
        {u"SYSDATE", Word::Sysdate}, {u"USER", Word::User}, {u"VELDO", Word::Veldo},
        {u"VELDO_MAT", Word::VeldoMat}, {u"VELDO_VEN", Word::VeldoVen}, {u"VELDO_FIS", Word::VeldoFis},
        {u"VELDO_FIN", Word::VeldoFin},
    };
    // clang-format on
    return words.find(text, Word::None);
}

QString unquotedIdentifier(QStringView quoted) {
    return quoted.mid(1, quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QString sqlLiteral(QString text) {
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Where several edits touch one position: what closes the text before it comes first, then
// what opens the text after it, outermost first, then the replacement that starts there.
// A comparison encloses its operands, a sum its terms, a product its factors.
enum class EditOrder { CallParens, Close, Limit, OpenComparison, OpenSum, OpenProduct, Replace };

struct Edit {
    qsizetype begin;
    qsizetype end;
    QString text;
    EditOrder order;
};

// The state of one query level: a parenthesis level, or the statement itself.
struct Frame {
    enum class Clause { None, Select, From, Where, Set, Other };
    bool query = false;
    bool compound = false;
    bool orInWhere = false;
    bool needsLimit = false;
    Clause clause = Clause::None;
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

bool isNumber(SqlType type) {
    return type == SqlType::Number || type == SqlType::Null;
}

const char* typeName(SqlType type) {
    return type == SqlType::Date ? "DATE" : type == SqlType::Number ? "NUMBER" : "CHAR";
}

enum class Stop { EndOfStatement, CloseParen, CaseEnd };

class Rewriter {
public:
    Rewriter(const QString& sql, const ColumnTypes* columns)
        : sql_(sql), tokens_(tokenizeSql(sql)), columns_(columns) {
        sig_.reserve(tokens_.size());
        words_.reserve(tokens_.size());
        for (const SqlToken& token : tokens_) {
            if (!token.isSignificant())
                continue;
            sig_.push_back(&token);
            words_.push_back(token.kind == SqlTokenKind::Identifier ? wordOf(token.text) : Word::None);
        }
        n_ = int(sig_.size());
    }

    RewrittenSql run() {
        if (n_ == 0)
            invalid(QStringLiteral("the statement is empty"));
        bool command = false;
        if (wordAt(0) == Word::Begin) {
            anonymousBlock();
            command = true;
        } else if (wordAt(0) == Word::Declare) {
            unsupported(QStringLiteral("anonymous blocks with declarations; send \"begin <call>; end;\""));
        } else if (wordAt(0) == Word::Set && wordAt(1) == Word::Role) {
            setRole_ = true;
            setRole();
            command = true;
        } else {
            statement();
        }
        QString rewritten = applyEdits();
        if (!setRole_)
            requireFaithful(rewritten);
        return {std::move(rewritten), units_, command};
    }

private:
    // ---- token access (indexes count significant tokens only)

    const SqlToken& tok(int i) const { return *sig_[std::size_t(i)]; }
    Word wordAt(int i) const { return i >= 0 && i < n_ ? words_[std::size_t(i)] : Word::None; }
    bool op(int i, QStringView text) const { return i >= 0 && i < n_ && tok(i).isOperator(text); }
    bool isName(int i) const {
        return i < n_ && (tok(i).kind == SqlTokenKind::QuotedIdentifier ||
                          (tok(i).kind == SqlTokenKind::Identifier && !isReserved(wordAt(i))));
    }
    bool isSchema(int i) const { return isErpSchema(wordAt(i)); }
    QString at(int i) const { return sqlPosition(sql_, i < n_ ? tok(i).offset : sql_.size()); }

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

    QString applyEdits() {
        std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.order < b.order;
        });
        const QStringView source(sql_);
        QString out;
        out.reserve(sql_.size() + sql_.size() / 4 + 16);
        qsizetype copied = 0;
        for (const Edit& edit : edits_) {
            Q_ASSERT(edit.begin >= copied);
            appendApart(out, source.mid(copied, edit.begin - copied));
            appendApart(out, edit.text);
            copied = edit.end;
        }
        appendApart(out, source.mid(copied));
        return out;
    }

    // Appends a piece, with a blank between it and the text before it where the two would
    // otherwise read as one token: SELECT'a' must not become SELECTORA_CONCAT(, nor a//b a
    // comment opener, nor 'a'N'b' one literal.
    static void appendApart(QString& out, QStringView piece) {
        if (piece.isEmpty())
            return;
        if (!out.isEmpty() && wouldJoin(out.back(), piece.front()))
            out.append(u' ');
        out.append(piece);
    }

    static bool wouldJoin(QChar before, QChar after) {
        const auto isWord = [](QChar c) {
            return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
        };
        if (isWord(after))
            return isWord(before) || before == u':' || before == u'?' || before == u'@';
        const char16_t pair[] = {before.unicode(), after.unicode(), 0};
        for (const char16_t* joined :
             {u"/*", u"*/", u"--", u"||", u"''", u"\"\"", u"<>", u"<=", u">=", u"!=", u"==", u"=>", u":="})
            if (pair[0] == joined[0] && pair[1] == joined[1])
                return true;
        return false;
    }

    void requireFaithful(const QString& rewritten) const {
        const QString problem = unfaithfulRewrite(tokens_, rewritten);
        if (!problem.isEmpty())
            unsupported(
                QStringLiteral("this statement has no faithful rewrite for the embedded database (%1); "
                               "check it for operators or literals written together")
                    .arg(problem));
    }

    // ---- statements

    void statement() {
        createIndex_ =
            wordAt(0) == Word::Create &&
            (wordAt(1) == Word::Index ||
             ((wordAt(1) == Word::Unique || wordAt(1) == Word::Bitmap) && wordAt(2) == Word::Index));
        Frame frame;
        const int stop = walk(0, frame, Stop::EndOfStatement);
        if (stop < n_)
            invalid(QStringLiteral("')' without a matching '(' at %1").arg(at(stop)));
        finishFrame(frame, n_ - 1);
    }

    // begin <call>; end;  ->  SELECT <call>
    void anonymousBlock() {
        const int first = 1;
        if (first >= n_ || tok(first).kind != SqlTokenKind::Identifier || isReserved(wordAt(first)))
            unsupported(QStringLiteral("an anonymous block must hold exactly one procedure call (%1)")
                            .arg(at(first)));
        int last = first;
        while (op(last + 1, u".") && last + 2 < n_ && tok(last + 2).kind == SqlTokenKind::Identifier)
            last += 2;
        const int parts = (last - first) / 2 + 1;
        const bool hasArguments = op(last + 1, u"(");
        const int afterCall = hasArguments ? group(last + 1).end : last + 1;

        if (parts == 1 && wordAt(first) == Word::Null && !hasArguments) {
            // "begin null; end;" does nothing, and so does SELECT NULL.
        } else if (isSchema(first) && (parts == 2 || parts == 3)) {
            callStoredUnit(first, last, hasArguments);
        } else if (parts == 1) {
            if (!hasArguments)
                insert(tok(last).end(), QStringLiteral("()"), EditOrder::CallParens);
        } else {
            unsupported(QStringLiteral("the anonymous block calls %1, which is not a stored unit of the "
                                       "schemas VELDO, VELDO_MAT, VELDO_VEN, VELDO_FIS or VELDO_FIN")
                            .arg(nameText(first, last)));
        }

        if (!op(afterCall, u";")) {
            if (wordAt(afterCall) == Word::End)
                invalid(QStringLiteral("the call in the anonymous block must end with ';' (%1)")
                            .arg(at(afterCall)));
            unsupported(QStringLiteral("an anonymous block may hold only one procedure call (%1)")
                            .arg(at(afterCall)));
        }
        const int end = afterCall + 1;
        if (end >= n_)
            invalid(QStringLiteral("the anonymous block has no END"));
        if (wordAt(end) != Word::End)
            unsupported(
                QStringLiteral("an anonymous block may hold only one procedure call (%1)").arg(at(end)));
        const int tail = op(end + 1, u";") ? end + 2 : end + 1;
        if (tail < n_)
            invalid(QStringLiteral("text after the END of the anonymous block at %1").arg(at(tail)));

        replace(0, tok(first).offset, QStringLiteral("SELECT "));
        replace(tok(afterCall - 1).end(), sql_.size(), QString());
    }

    // SET ROLE r IDENTIFIED BY p  ->  SELECT ORA_SET_ROLE('R', 'p')
    // The messages here never quote the statement: it carries the role's password.
    void setRole() {
        const int role = 2;
        if (!isName(role) || wordAt(role) == Word::NoRole)
            unsupported(QStringLiteral("SET ROLE needs exactly one role name"));
        const QString roleName = tok(role).kind == SqlTokenKind::QuotedIdentifier
                                     ? unquotedIdentifier(tok(role).text)
                                     : tok(role).text.toString().toUpper();
        QString password = QStringLiteral("NULL");
        int i = role + 1;
        if (i < n_) {
            if (wordAt(i) != Word::Identified || wordAt(i + 1) != Word::By)
                unsupported(QStringLiteral("SET ROLE supports one role, optionally followed by IDENTIFIED BY "
                                           "<password> (%1)")
                                .arg(at(i)));
            i += 2;
            if (i < n_ && tok(i).kind == SqlTokenKind::QuotedIdentifier) {
                password = sqlLiteral(unquotedIdentifier(tok(i).text));
                ++i;
            } else {
                // An unquoted password may start with digits, which the tokenizer splits off as a
                // number: take the whole run of adjacent words and numbers.
                const int start = i;
                while (i < n_ &&
                       (tok(i).kind == SqlTokenKind::Identifier || tok(i).kind == SqlTokenKind::Number) &&
                       (i == start || tok(i).offset == tok(i - 1).end()))
                    ++i;
                if (i == start)
                    invalid(QStringLiteral("SET ROLE ... IDENTIFIED BY needs a password: one word or a "
                                           "\"quoted\" identifier"));
                password = sqlLiteral(sql_.mid(tok(start).offset, tok(i - 1).end() - tok(start).offset));
            }
            if (i < n_)
                invalid(QStringLiteral("unexpected text after the password of SET ROLE at %1").arg(at(i)));
        }
        replace(0, sql_.size(),
                QStringLiteral("SELECT ORA_SET_ROLE(%1, %2)").arg(sqlLiteral(roleName), password));
    }

    // ---- the walk over one level of a statement

    // Returns the index of the token that ends the level: ')' or END (for a CASE), or the end.
    int walk(int i, Frame& frame, Stop stop) {
        Frame* const outer = frame_;
        frame_ = &frame;
        const int end = walkLevel(i, frame, stop);
        frame_ = outer;
        return end;
    }

    int walkLevel(int i, Frame& frame, Stop stop) {
        while (i < n_) {
            const SqlToken& token = tok(i);
            if (token.isOperator(u")"))
                return i;
            if (token.isOperator(u";"))
                unsupported(QStringLiteral("';' at %1: only an anonymous block (begin <call>; end;) may "
                                           "hold a semicolon; send one statement without it")
                                .arg(at(i)));
            if (token.isOperator(u"||"))
                invalid(QStringLiteral("'||' without an operand on its left at %1").arg(at(i)));
            if (token.isOperator(u"/"))
                invalid(QStringLiteral("'/' without an operand on its left or right at %1").arg(at(i)));
            const Word k = wordAt(i);
            if (k == Word::End && stop == Stop::CaseEnd)
                return i;
            if (k == Word::Rownum)
                i = rownumCondition(i, frame);
            else if (k == Word::Table && op(i + 1, u"("))
                i = tableFunction(i);
            else if (startsOperand(i))
                i = condition(i, frame);
            else {
                noteKeyword(k, frame);
                ++i;
            }
            ++frame.items;
        }
        return i;
    }

    void noteKeyword(Word k, Frame& frame) {
        using Clause = Frame::Clause;
        switch (k) {
        case Word::Select:
            frame.query = true;
            frame.clause = Clause::Select;
            break;
        case Word::From:
            frame.clause = Clause::From;
            break;
        case Word::Where:
            frame.clause = Clause::Where;
            break;
        case Word::Set:
            frame.clause = Clause::Set;
            break;
        case Word::Group:
        case Word::Having:
        case Word::Order:
        case Word::Connect:
        case Word::Start:
        case Word::For:
            frame.clause = Clause::Other;
            break;
        case Word::Union:
        case Word::Intersect:
        case Word::Minus:
        case Word::Except:
            frame.compound = true;
            frame.clause = Clause::None;
            break;
        case Word::Or:
            if (frame.clause == Clause::Where)
                frame.orInWhere = true;
            break;
        default:
            break;
        }
    }

    // Oracle's "first row" idiom: the condition becomes 1 = 1 and the (sub)query gets LIMIT 1.
    // Only where that means the same: a condition ANDed at the top of a query's WHERE clause.
    int rownumCondition(int i, Frame& frame) {
        const bool equalsOne = op(i + 1, u"=") && i + 2 < n_ && tok(i + 2).kind == SqlTokenKind::Number &&
                               tok(i + 2).text == u"1";
        const bool afterAnd = wordAt(i - 1) == Word::Where || wordAt(i - 1) == Word::And;
        const int next = i + 3;
        const Word k = wordAt(next);
        const bool beforeAnd = next >= n_ || op(next, u")") || k == Word::And || k == Word::Order ||
                               k == Word::Group || k == Word::Union || k == Word::Intersect ||
                               k == Word::Minus || k == Word::Except;
        if (!equalsOne || !afterAnd || !beforeAnd || !frame.query || frame.clause != Frame::Clause::Where)
            unsupported(QStringLiteral("ROWNUM at %1; only the condition ROWNUM = 1, joined by AND to the "
                                       "WHERE clause of a query, is supported")
                            .arg(at(i)));
        replace(tok(i).offset, tok(i + 2).end(), QStringLiteral("1 = 1"));
        frame.needsLimit = true;
        return next;
    }

    void finishFrame(const Frame& frame, int lastToken) {
        if (!frame.needsLimit)
            return;
        if (frame.compound)
            unsupported(QStringLiteral("ROWNUM = 1 in a query combined with UNION, INTERSECT or MINUS; "
                                       "move it into a subquery"));
        if (frame.orInWhere)
            unsupported(QStringLiteral("ROWNUM = 1 in a WHERE clause that also uses OR; put the other "
                                       "conditions in parentheses"));
        insert(tok(lastToken).end(), QStringLiteral(" LIMIT 1"), EditOrder::Limit);
    }

    // TABLE(unit(args)) -> unit(args): SQLite calls a table-valued function by name.
    int tableFunction(int i) {
        const int call = i + 2;
        if (!isName(call))
            unsupported(QStringLiteral("TABLE(...) at %1 must hold a table function call").arg(at(i)));
        const int close = nameTerm(call).end;
        if (!op(close, u")"))
            unsupported(QStringLiteral("TABLE(...) at %1 must hold a table function call").arg(at(i)));
        replace(tok(i).offset, tok(call).offset, QString());
        replace(tok(close - 1).end(), tok(close).end(), QString());
        return close + 1;
    }

    // ---- expressions

    bool startsOperand(int i) const {
        while (op(i, u"+") || op(i, u"-"))
            ++i;
        if (i >= n_)
            return false;
        const SqlToken& token = tok(i);
        switch (token.kind) {
        case SqlTokenKind::String:
        case SqlTokenKind::Number:
        case SqlTokenKind::Parameter:
        case SqlTokenKind::QuotedIdentifier:
            return true;
        case SqlTokenKind::Identifier:
            return !isReserved(wordAt(i)) || wordAt(i) == Word::Case;
        case SqlTokenKind::Operator:
            return token.text == u"(";
        default:
            return false;
        }
    }

    // A condition, or any other expression that stands at this level: comparisons and
    // BETWEEN compare as Oracle does, a number with a text as numbers.
    int condition(int i, Frame& frame) {
        const Operand left = expression(i);
        if (frame.items == 0)
            frame.firstType = left.type;
        const int end = left.end;
        if (isComparison(end) && startsOperand(end + 1)) {
            ++frame.items;
            const Operand right = expression(end + 1);
            if (frame.clause == Frame::Clause::Set)
                assign(left, right, end);
            else
                compare(left, right, end);
            return right.end;
        }
        const int between = wordAt(end) == Word::Not ? end + 1 : end;
        if (wordAt(between) != Word::Between || !startsOperand(between + 1))
            return end;
        ++frame.items;
        const Operand low = expression(between + 1);
        compare(left, low, between);
        if (wordAt(low.end) != Word::And || !startsOperand(low.end + 1))
            return low.end;
        const Operand high = expression(low.end + 1);
        compare(left, high, between);
        return high.end;
    }

    bool isComparison(int i) const {
        if (i >= n_ || tok(i).kind != SqlTokenKind::Operator)
            return false;
        const QStringView text = tok(i).text;
        return text == u"=" || text == u"<" || text == u">" || text == u"<>" || text == u"<=" ||
               text == u">=" || text == u"!=" || text == u"^=";
    }

    // Oracle compares a number with a text as numbers (the text must be one: ORA-01722);
    // SQLite would compare them as a number and a text, which never equal and always sort
    // numbers first. A date and a number do not compare at all.
    void compare(const Operand& left, const Operand& right, int where) {
        if (left.type == SqlType::Number && right.type == SqlType::Text)
            readAsNumber(right, EditOrder::OpenComparison);
        else if (left.type == SqlType::Text && right.type == SqlType::Number)
            readAsNumber(left, EditOrder::OpenComparison);
        else if ((left.type == SqlType::Date && right.type == SqlType::Number) ||
                 (left.type == SqlType::Number && right.type == SqlType::Date))
            inconsistentTypes(left.type, right.type, where);
    }

    // SET column = value: Oracle converts a text to the NUMBER it is stored as (SQLite would
    // keep a text that is no number as text), and refuses a number for a DATE.
    void assign(const Operand& column, const Operand& value, int where) {
        if (column.type == SqlType::Number && value.type == SqlType::Text)
            readAsNumber(value, EditOrder::OpenComparison);
        else if (column.type == SqlType::Date && value.type == SqlType::Number)
            inconsistentTypes(column.type, value.type, where);
    }

    [[noreturn]] void inconsistentTypes(SqlType expected, SqlType got, int where) const {
        throw dataset::DatabaseError(
            QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2 (%3)")
                .arg(QString::fromLatin1(typeName(expected)), QString::fromLatin1(typeName(got)), at(where)));
    }

    void readAsNumber(const Operand& operand, EditOrder order) {
        insert(tok(operand.first).offset, QStringLiteral("ORA_NUM("), order);
        closeAfter(operand.end - 1);
    }

    void closeAfter(int last) { insert(tok(last).end(), QStringLiteral(")"), EditOrder::Close); }

    // Oracle gives ||, binary + and binary - one precedence, left to right, below * and /.
    // Each run of || becomes one ORA_CONCAT call (Oracle's || reads NULL as ''); a run that
    // follows a + or - takes the sum as its first argument, as Oracle would. A sum keeps
    // SQLite's operator when both terms are numbers; otherwise ORA_ADD or ORA_SUB give it
    // Oracle's meaning (a date plus days, a date minus a date), and a text term is read as a
    // number first.
    Operand expression(int i) {
        Operand left = product(i);
        QString openers; // outermost first
        bool inConcat = false;
        for (;;) {
            const int sign = left.end;
            if (op(sign, u"||")) {
                if (!inConcat)
                    openers.prepend(QStringLiteral("ORA_CONCAT("));
                inConcat = true;
                operatorSeparator(sign);
                if (!startsOperand(sign + 1))
                    invalid(QStringLiteral("'||' without an operand on its right at %1").arg(at(sign)));
                left = {i, product(sign + 1).end, SqlType::Text};
            } else if ((op(sign, u"+") || op(sign, u"-")) && startsOperand(sign + 1)) {
                if (inConcat)
                    closeAfter(sign - 1);
                inConcat = false;
                const Operand right = product(sign + 1);
                SqlType leftType = left.type;
                SqlType rightType = right.type;
                if (leftType == SqlType::Text) {
                    openers.prepend(QStringLiteral("ORA_NUM("));
                    closeAfter(sign - 1);
                    leftType = SqlType::Number;
                }
                if (rightType == SqlType::Text) {
                    readAsNumber(right, EditOrder::OpenSum);
                    rightType = SqlType::Number;
                }
                const bool minus = op(sign, u"-");
                if (!isNumber(leftType) || !isNumber(rightType)) {
                    openers.prepend(minus ? QStringLiteral("ORA_SUB(") : QStringLiteral("ORA_ADD("));
                    operatorSeparator(sign);
                    closeAfter(right.end - 1);
                }
                left = {i, right.end, sumType(leftType, rightType, minus)};
            } else {
                break;
            }
        }
        if (inConcat)
            closeAfter(left.end - 1);
        if (!openers.isEmpty())
            insert(tok(i).offset, openers, EditOrder::OpenSum);
        return left;
    }

    static SqlType sumType(SqlType left, SqlType right, bool minus) {
        if (left == SqlType::Unknown || right == SqlType::Unknown)
            return SqlType::Unknown;
        if (left == SqlType::Date && right == SqlType::Date)
            return minus ? SqlType::Number : SqlType::Unknown; // date + date is an error
        if (left == SqlType::Date || right == SqlType::Date)
            return SqlType::Date;
        return left == SqlType::Null && right == SqlType::Null ? SqlType::Null : SqlType::Number;
    }

    // "a || b" -> "a, b": the blanks before the operator go with it, unless they break the line.
    void operatorSeparator(int i) {
        const SqlToken& sign = tok(i);
        const auto index = std::size_t(&sign - tokens_.data());
        qsizetype begin = sign.offset;
        if (index > 0) {
            const SqlToken& before = tokens_[index - 1];
            if (before.kind == SqlTokenKind::Whitespace && !before.text.contains(u'\n'))
                begin = before.offset;
        }
        const bool blankAfter =
            index + 1 < tokens_.size() && tokens_[index + 1].kind == SqlTokenKind::Whitespace;
        replace(begin, sign.end(), blankAfter ? QStringLiteral(",") : QStringLiteral(", "));
    }

    // Products of numbers keep SQLite's operator. Every division becomes ORA_DIV: Oracle's
    // NUMBER divides in decimals (SQLite divides two integers as integers, and a whole amount
    // such as 21000.00 is stored as one) and a zero divisor is an error, not NULL.
    Operand product(int i) {
        Operand left = unary(i);
        QString openers; // outermost first
        while ((op(left.end, u"*") || op(left.end, u"/")) && startsOperand(left.end + 1)) {
            const int sign = left.end;
            const Operand right = unary(sign + 1);
            const bool divide = op(sign, u"/");
            if (divide || !isNumber(left.type) || !isNumber(right.type)) {
                openers.prepend(divide ? QStringLiteral("ORA_DIV(") : QStringLiteral("ORA_MUL("));
                operatorSeparator(sign);
                closeAfter(right.end - 1);
            }
            left = {i, right.end, SqlType::Number};
        }
        if (!openers.isEmpty())
            insert(tok(i).offset, openers, EditOrder::OpenProduct);
        return left;
    }

    Operand unary(int i) {
        const int first = i;
        while (op(i, u"+") || op(i, u"-"))
            ++i;
        Operand term = primary(i);
        if (i > first) {
            if (term.type == SqlType::Date)
                inconsistentTypes(SqlType::Number, SqlType::Date, first);
            if (term.type == SqlType::Text)
                readAsNumber(term, EditOrder::OpenProduct);
            if (term.type != SqlType::Null && term.type != SqlType::Unknown)
                term.type = SqlType::Number;
        }
        term.first = first;
        return term;
    }

    Operand primary(int i) {
        const SqlToken& token = tok(i);
        switch (token.kind) {
        case SqlTokenKind::Operator: { // '(', the only operator that starts an operand
            const Group inside = group(i);
            return {i, inside.end, inside.single};
        }
        case SqlTokenKind::String:
            // Oracle's empty string is NULL, and reads so everywhere ('' IS NULL is true).
            if (token.text.endsWith(u"''") && token.text.size() <= 3) {
                replace(token.offset, token.end(), QStringLiteral("NULL"));
                return {i, i + 1, SqlType::Null};
            }
            // SQLite has no N'...' literals, and its strings are Unicode anyway.
            if (token.text.front() != u'\'')
                replace(token.offset, token.offset + 1, QString());
            return {i, i + 1, SqlType::Text};
        case SqlTokenKind::Number:
            return {i, i + 1, SqlType::Number};
        case SqlTokenKind::Identifier:
            if (wordAt(i) == Word::Case)
                return {i, caseExpression(i), SqlType::Unknown};
            return nameTerm(i);
        case SqlTokenKind::QuotedIdentifier:
            return nameTerm(i);
        default:
            return {i, i + 1, SqlType::Unknown};
        }
    }

    // ( ... ): a subquery, an argument list or a bracketed expression.
    Group group(int open) {
        const Nesting nesting(*this, open);
        Frame frame;
        const int close = walk(open + 1, frame, Stop::CloseParen);
        if (close >= n_)
            invalid(QStringLiteral("'(' at %1 is never closed").arg(at(open)));
        finishFrame(frame, close - 1);
        return {close + 1, frame.items == 1 ? frame.firstType : SqlType::Unknown, frame.firstType};
    }

    int caseExpression(int i) {
        // Conditions inside CASE belong to no WHERE clause: a frame of their own.
        const Nesting nesting(*this, i);
        Frame frame;
        const int end = walk(i + 1, frame, Stop::CaseEnd);
        if (wordAt(end) != Word::End)
            invalid(QStringLiteral("CASE at %1 has no END").arg(at(i)));
        return end + 1;
    }

    // A possibly dotted name, with its argument list when it is a call.
    Operand nameTerm(int first) {
        bool unquoted = tok(first).kind == SqlTokenKind::Identifier;
        int last = first;
        while (op(last + 1, u".") && last + 2 < n_) {
            const SqlToken& part = tok(last + 2);
            if (part.isOperator(u"*")) {
                last += 2;
                return {first, last + 1, SqlType::Unknown};
            }
            if (part.kind != SqlTokenKind::Identifier && part.kind != SqlTokenKind::QuotedIdentifier)
                break;
            unquoted = unquoted && part.kind == SqlTokenKind::Identifier;
            last += 2;
        }
        const bool call = op(last + 1, u"(");
        const int parts = (last - first) / 2 + 1;
        if (unquoted && parts == 1 && !call) {
            switch (wordAt(first)) {
            case Word::Rownum:
                unsupported(
                    QStringLiteral("ROWNUM at %1; only the condition ROWNUM = 1, joined by AND to the "
                                   "WHERE clause of a query, is supported")
                        .arg(at(first)));
            case Word::Sysdate:
                pseudoColumn(first, QStringLiteral("ORA_SYSDATE()"), QStringLiteral("SYSDATE"));
                return {first, first + 1, SqlType::Date};
            case Word::User:
                pseudoColumn(first, QStringLiteral("ORA_USER()"), QStringLiteral("USER"));
                return {first, first + 1, SqlType::Text};
            case Word::Null:
                return {first, first + 1, SqlType::Null};
            default:
                break;
            }
        }
        // A schema-qualified pair before '(' is a standalone function, except where a table
        // name with its column list is expected (INSERT INTO VELDO_MAT.T (A, B)).
        const bool storedUnit =
            unquoted && isSchema(first) && (parts == 3 || (parts == 2 && call && !tableNameExpected(first)));
        if (storedUnit)
            callStoredUnit(first, last, call);
        if (!call)
            return {first, last + 1, storedUnit || !columns_ ? SqlType::Unknown : columnType(first, last)};
        const Group arguments = group(last + 1);
        int end = arguments.end;
        if (wordAt(end) == Word::Over && op(end + 1, u"("))
            end = group(end + 1).end;
        const SqlType type =
            unquoted && parts == 1 ? functionResultType(tok(first).text, arguments.first) : SqlType::Unknown;
        return {first, end, type};
    }

    SqlType columnType(int first, int last) {
        if (!scopes_)
            scopes_.emplace(sig_);
        return scopes_->columnType(first, last, *columns_);
    }

    // SYSDATE and USER become calls; a select item that is just one of them keeps its
    // Oracle heading, which SQLite would otherwise take from the call ("ORA_USER()").
    void pseudoColumn(int i, const QString& call, const QString& heading) {
        const Word before = wordAt(i - 1);
        const bool wholeItem = frame_ && frame_->clause == Frame::Clause::Select &&
                               (before == Word::Select || before == Word::Distinct ||
                                before == Word::Unique || before == Word::All || op(i - 1, u",")) &&
                               (i + 1 >= n_ || op(i + 1, u",") || wordAt(i + 1) == Word::From);
        replace(tok(i).offset, tok(i).end(), wholeItem ? call + u' ' + heading : call);
    }

    bool tableNameExpected(int name) const {
        switch (wordAt(name - 1)) {
        case Word::Into:
        case Word::Table:
        case Word::View:
        case Word::References:
        case Word::Update:
        case Word::Join:
        case Word::From:
            return true;
        case Word::On:
            return createIndex_;
        default:
            return false;
        }
    }

    // Oracle calls a parameterless function without parentheses; SQLite needs them.
    void callStoredUnit(int first, int last, bool hasArguments) {
        const QString canonical = nameText(first, last).toUpper();
        replace(tok(first).offset, tok(last).end(), mangledUnitName(canonical));
        if (!hasArguments)
            insert(tok(last).end(), QStringLiteral("()"), EditOrder::CallParens);
        if (!units_.contains(canonical))
            units_.append(canonical);
    }

    // The dotted name without the blanks or comments Oracle allows around its dots.
    QString nameText(int first, int last) const {
        QString name;
        for (int i = first; i <= last; ++i)
            name += tok(i).text;
        return name;
    }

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
    const std::vector<SqlToken> tokens_;
    const ColumnTypes* const columns_;  // none: every column's type is unknown
    std::optional<TableScopes> scopes_; // read when a column's type is first asked for
    Frame* frame_ = nullptr;            // the level the walk is at
    std::vector<const SqlToken*> sig_;
    std::vector<Word> words_;
    int n_ = 0;
    bool createIndex_ = false;
    bool setRole_ = false; // written anew, not edited: nothing of the original to keep
    int depth_ = 0;
    std::vector<Edit> edits_;
    QStringList units_;
};

} // namespace

RewrittenSql rewriteOracleSql(const QString& oracleSql, const ColumnTypes* columns) {
    return Rewriter(oracleSql, columns).run();
}

QString mangledUnitName(const QString& canonicalName) {
    return canonicalName.toUpper().replace(u'.', QStringLiteral("__"));
}

} // namespace erp::sqlite
