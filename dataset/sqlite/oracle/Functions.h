#pragma once

#include <QStringList>

struct sqlite3;

namespace erp::sqlite {

// Registers the Oracle built-in functions the product's statements use (NVL, DECODE, TRUNC,
// TO_CHAR, TO_NUMBER, LPAD, SUBSTR with Oracle's position rules, ...) on one connection.
// Where the engine has a function of the same name and argument count with other rules
// (SUBSTR, ROUND, INSTR, the trims, REPLACE, UPPER, LOWER) Oracle's rules replace it.
// Dates travel as the text "YYYY-MM-DD HH:MM:SS"; a result that would be the empty string
// is NULL, as on Oracle. Throws erp::dataset::DatabaseError when the engine refuses one.
void registerOracleFunctions(sqlite3* db);

// The Oracle names among them, which a statement may call. The ORA_ helpers that rewritten
// statements call in place of Oracle's operators and pseudo-columns are not among them.
QStringList oracleFunctionNames();

} // namespace erp::sqlite
