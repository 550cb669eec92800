#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

// The rewriter sends Oracle's arithmetic here wherever SQLite's own operators would mean
// something else: a date plus a number of days, a date minus a date, a division by zero, a
// text that is no number. Plain numbers keep SQLite's operators, which agree with Oracle.
namespace erp::sqlite::oracle {

namespace {

[[noreturn]] void throwNumberExpected() {
    throw OracleError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
}

// A number as SQLite would compute with it: whole numbers as int64, the rest as double.
struct Number {
    bool whole = false;
    std::int64_t integer = 0;
    double real = 0;

    double toDouble() const { return whole ? static_cast<double>(integer) : real; }
    bool isZero() const { return whole ? integer == 0 : real == 0; }
};

Number numberFromDecimal(const Decimal& decimal) {
    if (const auto exact = decimal.toInt64(); exact && decimal.fraction.empty())
        return {true, *exact, 0};
    return {false, 0, decimal.toDouble()};
}

// One operand of an operator: NULL, a number, or a date (dates travel as their canonical text).
struct Operand {
    enum class Kind { Null, Number, Date } kind = Kind::Null;
    Number number;
    DateTime date;
};

Operand operandOf(sqlite3_value* value) {
    Operand operand;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return operand;
    case SQLITE_INTEGER:
        operand.kind = Operand::Kind::Number;
        operand.number = {true, sqlite3_value_int64(value), 0};
        return operand;
    case SQLITE_FLOAT:
        operand.kind = Operand::Kind::Number;
        operand.number = {false, 0, sqlite3_value_double(value)};
        return operand;
    default:
        if (isNull(value))
            return operand;
        if (const auto date = dateOf(value)) {
            operand.kind = Operand::Kind::Date;
            operand.date = *date;
            return operand;
        }
        operand.kind = Operand::Kind::Number;
        operand.number = numberFromDecimal(numberOf(value)); // ORA-01722 when it is none
        return operand;
    }
}

void resultOf(sqlite3_context* context, const Number& number) {
    if (number.whole)
        sqlite3_result_int64(context, number.integer);
    else
        sqlite3_result_double(context, number.real);
}

Number add(const Number& a, const Number& b) {
    std::int64_t sum = 0;
    if (a.whole && b.whole && !__builtin_add_overflow(a.integer, b.integer, &sum))
        return {true, sum, 0};
    return {false, 0, a.toDouble() + b.toDouble()};
}

Number negated(const Number& a) {
    if (a.whole && a.integer != std::numeric_limits<std::int64_t>::min())
        return {true, -a.integer, 0};
    return {false, 0, -a.toDouble()};
}

// Oracle keeps a date to the second: a fraction of a day becomes hours, minutes and seconds.
std::int64_t secondsOfDays(const Number& days) {
    if (days.whole) {
        std::int64_t seconds = 0;
        if (__builtin_mul_overflow(days.integer, std::int64_t{86400}, &seconds))
            throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        return seconds;
    }
    const double seconds = std::round(days.real * 86400);
    if (!(std::fabs(seconds) < 1e15)) // far past any date, and NaN
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    return static_cast<std::int64_t>(seconds);
}

void resultDays(sqlite3_context* context, std::int64_t seconds) {
    if (seconds % 86400 == 0)
        sqlite3_result_int64(context, seconds / 86400);
    else
        sqlite3_result_double(context, static_cast<double>(seconds) / 86400);
}

using Kind = Operand::Kind;

// a + b: numbers add; a date plus a number of days (either way round) is a date.
void plus(sqlite3_context* context, Args args) {
    const Operand a = operandOf(args[0]);
    const Operand b = operandOf(args[1]);
    if (a.kind == Kind::Date && b.kind == Kind::Date)
        throw OracleError("ORA-00975: date + date not allowed");
    if (a.kind == Kind::Null || b.kind == Kind::Null)
        resultNull(context);
    else if (a.kind == Kind::Date)
        resultDate(context, addSeconds(a.date, secondsOfDays(b.number)));
    else if (b.kind == Kind::Date)
        resultDate(context, addSeconds(b.date, secondsOfDays(a.number)));
    else
        resultOf(context, add(a.number, b.number));
}

// a - b: numbers subtract; a date minus days is a date; a date minus a date is the days
// between them, with the hours as a fraction.
void minus(sqlite3_context* context, Args args) {
    const Operand a = operandOf(args[0]);
    const Operand b = operandOf(args[1]);
    if (a.kind != Kind::Date && b.kind == Kind::Date)
        throwNumberExpected();
    if (a.kind == Kind::Null || b.kind == Kind::Null)
        resultNull(context);
    else if (a.kind == Kind::Date && b.kind == Kind::Date)
        resultDays(context, secondsSinceYearOne(a.date) - secondsSinceYearOne(b.date));
    else if (a.kind == Kind::Date)
        resultDate(context, addSeconds(a.date, -secondsOfDays(b.number)));
    else
        resultOf(context, add(a.number, negated(b.number)));
}

// The operands of * and /: numbers, or text that reads as one; never dates.
bool numbersOf(Args args, Number& a, Number& b) {
    const Operand first = operandOf(args[0]);
    const Operand second = operandOf(args[1]);
    if (first.kind == Kind::Date || second.kind == Kind::Date)
        throwNumberExpected();
    a = first.number;
    b = second.number;
    return first.kind != Kind::Null && second.kind != Kind::Null;
}

void times(sqlite3_context* context, Args args) {
    Number a;
    Number b;
    if (!numbersOf(args, a, b)) {
        resultNull(context);
        return;
    }
    std::int64_t product = 0;
    if (a.whole && b.whole && !__builtin_mul_overflow(a.integer, b.integer, &product))
        sqlite3_result_int64(context, product);
    else
        sqlite3_result_double(context, a.toDouble() * b.toDouble());
}

// Oracle's NUMBER divides in decimals, and a zero divisor is an error, never NULL.
void divide(sqlite3_context* context, Args args) {
    Number a;
    Number b;
    if (!numbersOf(args, a, b)) {
        resultNull(context);
        return;
    }
    if (b.isZero())
        throw OracleError("ORA-01476: divisor is equal to zero");
    sqlite3_result_double(context, a.toDouble() / b.toDouble());
}

// A text compared with or added to a number is read as a number, as Oracle converts it.
void toNumber(sqlite3_context* context, Args args) {
    if (isNull(args[0])) {
        resultNull(context);
        return;
    }
    if (isNumeric(args[0])) {
        resultValue(context, args[0]);
        return;
    }
    resultNumber(context, numberOf(args[0]));
}

constexpr FunctionDef functions[] = {
    {"ORA_ADD", 2, plus},   {"ORA_SUB", 2, minus},    {"ORA_MUL", 2, times},
    {"ORA_DIV", 2, divide}, {"ORA_NUM", 1, toNumber},
};

} // namespace

std::span<const FunctionDef> operatorFunctions() {
    return functions;
}

} // namespace erp::sqlite::oracle
