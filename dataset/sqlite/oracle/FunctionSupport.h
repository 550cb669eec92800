#pragma once

#include "dataset/sqlite/oracle/FunctionDateTime.h"
#include "dataset/sqlite/oracle/FunctionDecimal.h"
#include "dataset/sqlite/oracle/FunctionError.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace erp::sqlite::oracle {

using Args = std::span<sqlite3_value* const>;
using FunctionBody = void (*)(sqlite3_context*, Args);

struct FunctionDef {
    const char* name;
    int argc; // -1: any number of arguments
    FunctionBody body;
    bool deterministic = true;
};

// Registers the functions on the connection; a body may throw OracleError.
void registerFunctions(sqlite3* db, std::span<const FunctionDef> functions);

// Oracle stores the empty string as NULL, so an empty text reads as NULL everywhere.
bool isNull(sqlite3_value* value);
bool isNumeric(sqlite3_value* value); // stored as INTEGER or REAL

// The text Oracle would see: numbers in their shortest Oracle form (".5", "1500").
std::string textOf(sqlite3_value* value);
// The number Oracle would see; text that is not a number throws ORA-01722.
Decimal numberOf(sqlite3_value* value);
// A count or position argument: the number truncated toward zero, saturated to int64.
std::int64_t integerOf(sqlite3_value* value);

// A date in the canonical text; numbers and other text are not dates.
std::optional<DateTime> dateOf(sqlite3_value* value);
// As dateOf, but what is not a date throws the error Oracle gives for it.
DateTime requireDate(sqlite3_value* value);

void resultNull(sqlite3_context* context);
// The empty string is NULL, as on Oracle.
void resultText(sqlite3_context* context, std::string_view text);
void resultValue(sqlite3_context* context, sqlite3_value* value);
// Integral values within int64 become INTEGER unless asReal; the rest become REAL.
void resultNumber(sqlite3_context* context, const Decimal& number, bool asReal = false);
void resultDate(sqlite3_context* context, const DateTime& date);

// NULL when any argument is NULL, as almost every Oracle function returns.
bool anyNull(Args args);

} // namespace erp::sqlite::oracle
