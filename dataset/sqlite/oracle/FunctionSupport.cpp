#include "dataset/sqlite/oracle/FunctionSupport.h"

#include "dataset/Errors.h"

#include <sqlite3.h>

#include <limits>
#include <new>

namespace erp::sqlite::oracle {

namespace {

void callFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* function = static_cast<const FunctionDef*>(sqlite3_user_data(context));
    try {
        function->body(context, Args(argv, static_cast<std::size_t>(argc)));
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

} // namespace

void registerFunctions(sqlite3* db, std::span<const FunctionDef> functions) {
    for (const auto& function : functions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The definitions are static tables, so they outlive every connection.
        const int rc = sqlite3_create_function_v2(db, function.name, function.argc, flags,
                                                  const_cast<FunctionDef*>(&function), callFunction,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            throw dataset::DatabaseError(QStringLiteral("Cannot register the SQL function %1: %2")
                                             .arg(QString::fromUtf8(function.name),
                                                  QString::fromUtf8(sqlite3_errmsg(db))));
        }
    }
}

bool isNull(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_TEXT:
        return sqlite3_value_bytes(value) == 0;
    default:
        return false;
    }
}

bool isNumeric(sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::string textOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(value)).toText();
    case SQLITE_NULL:
        return {};
    default: {
        const auto* text = sqlite3_value_text(value);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(value)))
                    : std::string();
    }
    }
}

Decimal numberOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Decimal::fromInt(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(value));
    default:
        if (auto number = Decimal::parse(textOf(value)))
            return *number;
        throwInvalidNumber();
    }
}

std::int64_t integerOf(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    const Decimal number = numberOf(value).truncated(0);
    if (const auto exact = number.toInt64())
        return *exact;
    return number.negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::optional<DateTime> dateOf(sqlite3_value* value) {
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    return parseCanonicalDate(textOf(value));
}

DateTime requireDate(sqlite3_value* value) {
    if (isNumeric(value))
        throw OracleError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    if (auto date = dateOf(value))
        return *date;
    throw OracleError("ORA-01861: literal does not match format string");
}

void resultNull(sqlite3_context* context) { sqlite3_result_null(context); }

void resultText(sqlite3_context* context, std::string_view text) {
    if (text.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultValue(sqlite3_context* context, sqlite3_value* value) {
    if (isNull(value))
        sqlite3_result_null(context);
    else
        sqlite3_result_value(context, value);
}

void resultNumber(sqlite3_context* context, const Decimal& number, bool asReal) {
    if (!asReal) {
        if (const auto exact = number.toInt64()) {
            sqlite3_result_int64(context, *exact);
            return;
        }
    }
    sqlite3_result_double(context, number.toDouble());
}

void resultDate(sqlite3_context* context, const DateTime& date) { resultText(context, canonicalText(date)); }

bool anyNull(Args args) {
    for (auto* value : args) {
        if (isNull(value))
            return true;
    }
    return false;
}

} // namespace erp::sqlite::oracle
