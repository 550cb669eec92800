#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include <sqlite3.h>

#include <algorithm>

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

constexpr FunctionDef functions[] = {
    {"ROUND", 1, round},
    {"ROUND", 2, round},
    {"TRUNC", 1, trunc},
    {"TRUNC", 2, trunc},
};

} // namespace

std::span<const FunctionDef> numericFunctions() { return functions; }

} // namespace erp::sqlite::oracle
