#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace erp::sqlite::oracle {

namespace {

// No double has digits this far from the point, so a larger count changes nothing.
constexpr std::int64_t digitLimit = 400;

int digitsOf(Args args) {
    if (args.size() < 2)
        return 0;
    return static_cast<int>(std::clamp(integerOf(args[1]), -digitLimit, digitLimit));
}

// Keeps the storage class of the argument: a REAL stays REAL so that a column computed
// with ROUND has one type, and an INTEGER stays INTEGER.
void numberResult(sqlite3_context* context, sqlite3_value* value, const Decimal& result) {
    resultNumber(context, result, sqlite3_value_type(value) == SQLITE_FLOAT);
}

// Rounds the decimal value, half away from zero, so 2.675 gives 2.68 although the double
// nearest to 2.675 lies below it.
void round(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const int digits = digitsOf(args);
    if (sqlite3_value_type(args[0]) == SQLITE_INTEGER && digits >= 0) {
        resultValue(context, args[0]);
        return;
    }
    numberResult(context, args[0], numberOf(args[0]).rounded(digits));
}

// TRUNC of a date (text in the date format) cuts it to the unit, by default the day; of
// anything else, cuts the number toward zero.
void trunc(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    if (const auto date = dateOf(args[0])) {
        resultDate(context, truncateDate(*date, args.size() > 1 ? textOf(args[1]) : "DD"));
        return;
    }
    const int digits = digitsOf(args);
    if (sqlite3_value_type(args[0]) == SQLITE_INTEGER && digits >= 0) {
        resultValue(context, args[0]);
        return;
    }
    numberResult(context, args[0], numberOf(args[0]).truncated(digits));
}

// MOD keeps the sign of the dividend (C++'s % and fmod do too), and MOD(m, 0) is m.
void mod(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    if (sqlite3_value_type(args[0]) == SQLITE_INTEGER && sqlite3_value_type(args[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 m = sqlite3_value_int64(args[0]);
        const sqlite3_int64 n = sqlite3_value_int64(args[1]);
        // m % -1 would overflow for the smallest m; the remainder is 0 anyway.
        sqlite3_result_int64(context, n == 0 ? m : n == -1 ? 0 : m % n);
        return;
    }
    const double m = numberOf(args[0]).toDouble();
    const double n = numberOf(args[1]).toDouble();
    sqlite3_result_double(context, n == 0 ? m : std::fmod(m, n));
}

void bitAnd(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    sqlite3_result_int64(context, integerOf(args[0]) & integerOf(args[1]));
}

void power(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const double result = std::pow(numberOf(args[0]).toDouble(), numberOf(args[1]).toDouble());
    if (std::isnan(result))
        throw OracleError("ORA-01428: argument is out of range");
    if (!std::isfinite(result))
        throw OracleError("ORA-01426: numeric overflow");
    resultNumber(context, Decimal::fromDouble(result));
}

constexpr FunctionDef functions[] = {
    {"MOD", 2, mod},     {"BITAND", 2, bitAnd}, {"POWER", 2, power}, {"ROUND", 1, round},
    {"ROUND", 2, round}, {"TRUNC", 1, trunc},   {"TRUNC", 2, trunc},
};

} // namespace

std::span<const FunctionDef> numericFunctions() { return functions; }

} // namespace erp::sqlite::oracle
