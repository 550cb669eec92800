// Expressions: the Oracle type of each operand, and Oracle's meaning for the operators whose
// meaning SQLite's would change (date arithmetic, decimal division, a text read as a number).
#include "dataset/sqlite/oracle/SqlRewriterSteps.h"

namespace erp::sqlite::rewriter {

namespace {

bool isNumber(SqlType type) {
    return type == SqlType::Number || type == SqlType::Null;
}

const char* typeName(SqlType type) {
    return type == SqlType::Date ? "DATE" : type == SqlType::Number ? "NUMBER" : "CHAR";
}

} // namespace

bool Rewriter::startsOperand(int i) const {
    while (tokens_.isOperator(i, u"+") || tokens_.isOperator(i, u"-"))
        ++i;
    if (i >= tokens_.size())
        return false;
    const SqlToken& token = tokens_[i];
    switch (token.kind) {
    case SqlTokenKind::String:
    case SqlTokenKind::Number:
    case SqlTokenKind::Parameter:
    case SqlTokenKind::QuotedIdentifier:
        return true;
    case SqlTokenKind::Identifier:
        return !isReserved(tokens_.word(i)) || tokens_.word(i) == Word::Case;
    case SqlTokenKind::Operator:
        return token.text == u"(";
    default:
        return false;
    }
}

// A condition, or any other expression that stands at this level: comparisons and
// BETWEEN compare as Oracle does, a number with a text as numbers.
int Rewriter::condition(int i, Frame& frame) {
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
    const int between = tokens_.word(end) == Word::Not ? end + 1 : end;
    if (tokens_.word(between) != Word::Between || !startsOperand(between + 1))
        return end;
    ++frame.items;
    const Operand low = expression(between + 1);
    compare(left, low, between);
    if (tokens_.word(low.end) != Word::And || !startsOperand(low.end + 1))
        return low.end;
    const Operand high = expression(low.end + 1);
    compare(left, high, between);
    return high.end;
}

bool Rewriter::isComparison(int i) const {
    if (i >= tokens_.size() || tokens_[i].kind != SqlTokenKind::Operator)
        return false;
    const QStringView text = tokens_[i].text;
    return text == u"=" || text == u"<" || text == u">" || text == u"<>" || text == u"<=" || text == u">=" ||
           text == u"!=" || text == u"^=";
}

// Oracle compares a number with a text as numbers (the text must be one: ORA-01722);
// SQLite would compare them as a number and a text, which never equal and always sort
// numbers first. A date and a number do not compare at all.
void Rewriter::compare(const Operand& left, const Operand& right, int where) {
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
void Rewriter::assign(const Operand& column, const Operand& value, int where) {
    if (column.type == SqlType::Number && value.type == SqlType::Text)
        readAsNumber(value, EditOrder::OpenComparison);
    else if (column.type == SqlType::Date && value.type == SqlType::Number)
        inconsistentTypes(column.type, value.type, where);
}

[[noreturn]] void Rewriter::inconsistentTypes(SqlType expected, SqlType got, int where) const {
    throw dataset::DatabaseError(
        QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2 (%3)")
            .arg(QString::fromLatin1(typeName(expected)), QString::fromLatin1(typeName(got)), at(where)));
}

void Rewriter::readAsNumber(const Operand& operand, EditOrder order) {
    insert(tokens_[operand.first].offset, QStringLiteral("ORA_NUM("), order);
    closeAfter(operand.end - 1);
}

// Oracle gives ||, binary + and binary - one precedence, left to right, below * and /.
// Each run of || becomes one ORA_CONCAT call (Oracle's || reads NULL as ''); a run that
// follows a + or - takes the sum as its first argument, as Oracle would. A sum keeps
// SQLite's operator when both terms are numbers; otherwise ORA_ADD or ORA_SUB give it
// Oracle's meaning (a date plus days, a date minus a date), and a text term is read as a
// number first.
Operand Rewriter::expression(int i) {
    Operand left = product(i);
    QString openers; // outermost first
    bool inConcat = false;
    for (;;) {
        const int sign = left.end;
        if (tokens_.isOperator(sign, u"||")) {
            if (!inConcat)
                openers.prepend(QStringLiteral("ORA_CONCAT("));
            inConcat = true;
            operatorSeparator(sign);
            if (!startsOperand(sign + 1))
                invalid(QStringLiteral("'||' without an operand on its right at %1").arg(at(sign)));
            left = {i, product(sign + 1).end, SqlType::Text};
        } else if ((tokens_.isOperator(sign, u"+") || tokens_.isOperator(sign, u"-")) &&
                   startsOperand(sign + 1)) {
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
            const bool minus = tokens_.isOperator(sign, u"-");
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
        insert(tokens_[i].offset, openers, EditOrder::OpenSum);
    return left;
}

SqlType Rewriter::sumType(SqlType left, SqlType right, bool minus) {
    if (left == SqlType::Unknown || right == SqlType::Unknown)
        return SqlType::Unknown;
    if (left == SqlType::Date && right == SqlType::Date)
        return minus ? SqlType::Number : SqlType::Unknown; // date + date is an error
    if (left == SqlType::Date || right == SqlType::Date)
        return SqlType::Date;
    return left == SqlType::Null && right == SqlType::Null ? SqlType::Null : SqlType::Number;
}

// "a || b" -> "a, b": the blanks before the operator go with it, unless they break the line.
void Rewriter::operatorSeparator(int i) {
    const SqlToken& sign = tokens_[i];
    qsizetype begin = sign.offset;
    const SqlToken* before = tokens_.adjacent(i, -1);
    if (before && before->kind == SqlTokenKind::Whitespace && !before->text.contains(u'\n'))
        begin = before->offset;
    const SqlToken* after = tokens_.adjacent(i, 1);
    const bool blankAfter = after && after->kind == SqlTokenKind::Whitespace;
    replace(begin, sign.end(), blankAfter ? QStringLiteral(",") : QStringLiteral(", "));
}

// Products of numbers keep SQLite's operator. Every division becomes ORA_DIV: Oracle's
// NUMBER divides in decimals (SQLite divides two integers as integers, and a whole amount
// such as 21000.00 is stored as one) and a zero divisor is an error, not NULL.
Operand Rewriter::product(int i) {
    Operand left = unary(i);
    QString openers; // outermost first
    while ((tokens_.isOperator(left.end, u"*") || tokens_.isOperator(left.end, u"/")) &&
           startsOperand(left.end + 1)) {
        const int sign = left.end;
        const Operand right = unary(sign + 1);
        const bool divide = tokens_.isOperator(sign, u"/");
        if (divide || !isNumber(left.type) || !isNumber(right.type)) {
            openers.prepend(divide ? QStringLiteral("ORA_DIV(") : QStringLiteral("ORA_MUL("));
            operatorSeparator(sign);
            closeAfter(right.end - 1);
        }
        left = {i, right.end, SqlType::Number};
    }
    if (!openers.isEmpty())
        insert(tokens_[i].offset, openers, EditOrder::OpenProduct);
    return left;
}

Operand Rewriter::unary(int i) {
    const int first = i;
    while (tokens_.isOperator(i, u"+") || tokens_.isOperator(i, u"-"))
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

Operand Rewriter::primary(int i) {
    const SqlToken& token = tokens_[i];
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
        if (tokens_.word(i) == Word::Case)
            return {i, caseExpression(i), SqlType::Unknown};
        return nameTerm(i);
    case SqlTokenKind::QuotedIdentifier:
        return nameTerm(i);
    default:
        return {i, i + 1, SqlType::Unknown};
    }
}

// ( ... ): a subquery, an argument list or a bracketed expression.
Group Rewriter::group(int open) {
    const Nesting nesting(*this, open);
    Frame frame;
    // "FROM (T)", "FROM ((T) JOIN U ON ...)": the parenthesis goes on naming tables.
    frame.tableList = frame_ && (frame_->clause == Frame::Clause::From ||
                                 (frame_->tableList && frame_->clause == Frame::Clause::None));
    const int close = walk(open + 1, frame, Stop::CloseParen);
    if (close >= tokens_.size())
        invalid(QStringLiteral("'(' at %1 is never closed").arg(at(open)));
    finishFrame(frame, close - 1);
    return {close + 1, frame.items == 1 ? frame.firstType : SqlType::Unknown, frame.firstType};
}

int Rewriter::caseExpression(int i) {
    // Conditions inside CASE belong to no WHERE clause: a frame of their own.
    const Nesting nesting(*this, i);
    Frame frame;
    const int end = walk(i + 1, frame, Stop::CaseEnd);
    if (tokens_.word(end) != Word::End)
        invalid(QStringLiteral("CASE at %1 has no END").arg(at(i)));
    return end + 1;
}

} // namespace erp::sqlite::rewriter
