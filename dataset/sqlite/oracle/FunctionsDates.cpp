#include "dataset/sqlite/oracle/FunctionCatalog.h"

namespace erp::sqlite::oracle {

namespace {

void addMonths(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    resultDate(context, addMonths(requireDate(args[0]), integerOf(args[1])));
}

void lastDay(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    resultDate(context, lastDayOfMonth(requireDate(args[0])));
}

void sysdate(sqlite3_context* context, Args) { resultDate(context, currentDateTime()); }

constexpr FunctionDef functions[] = {
    {"ADD_MONTHS", 2, addMonths},
    {"LAST_DAY", 1, lastDay},
    {"ORA_SYSDATE", 0, sysdate, false},
};

} // namespace

std::span<const FunctionDef> dateFunctions() { return functions; }

} // namespace erp::sqlite::oracle
