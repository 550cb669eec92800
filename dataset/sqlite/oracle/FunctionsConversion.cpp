#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include "dataset/sqlite/oracle/FunctionDateFormat.h"
#include "dataset/sqlite/oracle/FunctionNumberFormat.h"

namespace erp::sqlite::oracle {

namespace {

// TO_CHAR of a date (text in the date format) applies a date model, of anything else a
// number model; without a model a number becomes its shortest text and text stays as it is.
void toChar(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    if (args.size() == 1) {
        resultText(context, textOf(args[0]));
        return;
    }
    const std::string model = textOf(args[1]);
    if (const auto date = dateOf(args[0]))
        resultText(context, formatDate(*date, model));
    else
        resultText(context, formatNumber(numberOf(args[0]), model));
}

void toNumber(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    if (isNumeric(args[0])) {
        resultValue(context, args[0]);
        return;
    }
    const std::string text = textOf(args[0]);
    // Blanks alone are as empty as the empty string.
    if (text.find_first_not_of(' ') == std::string::npos) {
        resultNull(context);
        return;
    }
    if (args.size() == 2) {
        resultNumber(context, parseNumber(text, textOf(args[1])));
        return;
    }
    const auto number = Decimal::parse(text);
    if (!number)
        throwInvalidNumber();
    resultNumber(context, *number);
}

void toDate(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    if (args.size() == 1)
        resultDate(context, requireDate(args[0]));
    else
        resultDate(context, parseDate(textOf(args[0]), textOf(args[1]), currentDateTime()));
}

constexpr FunctionDef functions[] = {
    {"TO_CHAR", 1, toChar},
    {"TO_CHAR", 2, toChar},
    {"TO_NUMBER", 1, toNumber},
    {"TO_NUMBER", 2, toNumber},
    {"TO_DATE", 1, toDate},
    {"TO_DATE", 2, toDate},
};

} // namespace

std::span<const FunctionDef> conversionFunctions() { return functions; }

} // namespace erp::sqlite::oracle
