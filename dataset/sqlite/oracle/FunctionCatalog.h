#pragma once

#include "dataset/sqlite/oracle/FunctionSupport.h"

#include <span>

namespace erp::sqlite::oracle {

// The Oracle functions, by area; registerOracleFunctions installs them all.
std::span<const FunctionDef> comparisonFunctions(); // NVL, NVL2, DECODE, GREATEST, LEAST
std::span<const FunctionDef> numericFunctions();    // ROUND, TRUNC, MOD, BITAND, POWER
std::span<const FunctionDef> conversionFunctions(); // TO_CHAR, TO_NUMBER, TO_DATE
std::span<const FunctionDef> dateFunctions();       // ADD_MONTHS, LAST_DAY, ORA_SYSDATE
std::span<const FunctionDef> textFunctions();       // LPAD, RPAD, SUBSTR, INSTR, ORA_CONCAT
std::span<const FunctionDef> textEditFunctions();   // LTRIM, RTRIM, TRIM, REPLACE, UPPER, LOWER
std::span<const FunctionDef> operatorFunctions();   // ORA_ADD, ORA_SUB, ORA_MUL, ORA_DIV, ORA_NUM

} // namespace erp::sqlite::oracle
