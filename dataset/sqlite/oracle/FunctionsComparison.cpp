#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include <optional>
#include <string>

namespace erp::sqlite::oracle {

namespace {

void nvl(sqlite3_context* context, Args args) { resultValue(context, isNull(args[0]) ? args[1] : args[0]); }

void nvl2(sqlite3_context* context, Args args) { resultValue(context, isNull(args[0]) ? args[2] : args[1]); }

void requireArguments(Args args, std::size_t count) {
    if (args.size() < count)
        throw OracleError("ORA-00938: not enough arguments for function");
}

// Like Oracle, DECODE compares in the type of the first search value, so a number column
// matches 1.0 against 1 and text matches exactly; NULL matches NULL.
void decode(sqlite3_context* context, Args args) {
    requireArguments(args, 3);
    sqlite3_value* expression = args[0];
    const bool exprNull = isNull(expression);
    const bool numeric = isNull(args[1]) ? isNumeric(expression) : isNumeric(args[1]);
    std::optional<Decimal> exprNumber;
    std::string exprText;
    if (!exprNull) {
        if (numeric)
            exprNumber = numberOf(expression);
        else
            exprText = textOf(expression);
    }
    std::size_t i = 1;
    for (; i + 1 < args.size(); i += 2) {
        sqlite3_value* search = args[i];
        bool match = false;
        if (isNull(search))
            match = exprNull;
        else if (!exprNull)
            match = numeric ? compare(*exprNumber, numberOf(search)) == 0 : exprText == textOf(search);
        if (match) {
            resultValue(context, args[i + 1]);
            return;
        }
    }
    if (i < args.size())
        resultValue(context, args[i]);
    else
        resultNull(context);
}

// GREATEST and LEAST compare in the type of their first argument, as Oracle does.
void extreme(sqlite3_context* context, Args args, int wanted) {
    requireArguments(args, 1);
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    std::size_t best = 0;
    if (isNumeric(args[0])) {
        Decimal bestNumber = numberOf(args[0]);
        for (std::size_t i = 1; i < args.size(); ++i) {
            Decimal number = numberOf(args[i]);
            if (compare(number, bestNumber) == wanted) {
                best = i;
                bestNumber = std::move(number);
            }
        }
        if (isNumeric(args[best]))
            resultValue(context, args[best]);
        else
            resultNumber(context, bestNumber);
        return;
    }
    std::string bestText = textOf(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string text = textOf(args[i]);
        const int order = text.compare(bestText);
        if ((order > 0 ? 1 : order < 0 ? -1 : 0) == wanted) {
            best = i;
            bestText = std::move(text);
        }
    }
    resultText(context, bestText);
}

void greatest(sqlite3_context* context, Args args) { extreme(context, args, 1); }

void least(sqlite3_context* context, Args args) { extreme(context, args, -1); }

constexpr FunctionDef functions[] = {
    {"NVL", 2, nvl},
    {"NVL2", 3, nvl2},
    {"DECODE", -1, decode},
    {"GREATEST", -1, greatest},
    {"LEAST", -1, least},
};

} // namespace

std::span<const FunctionDef> comparisonFunctions() { return functions; }

} // namespace erp::sqlite::oracle
