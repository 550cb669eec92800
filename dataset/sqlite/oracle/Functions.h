#pragma once

struct sqlite3;

namespace erp::sqlite {

// Registers the Oracle built-in functions the product's statements use (NVL, DECODE, TRUNC,
// TO_CHAR, TO_NUMBER, LPAD, SUBSTR with Oracle's position rules, ...) on one connection.
void registerOracleFunctions(sqlite3* db);

} // namespace erp::sqlite
