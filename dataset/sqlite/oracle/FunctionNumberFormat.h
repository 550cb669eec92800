#pragma once

#include "dataset/sqlite/oracle/FunctionDecimal.h"

#include <string>
#include <string_view>

namespace erp::sqlite::oracle {

// Oracle number format models, with the elements 9 0 . D , G, the FM prefix, S first or
// last and MI last. D and G are '.' and ',' as in an American session, which is what the
// product's statements assume when they swap the separators themselves.
// A model outside these throws OracleError ORA-01481.

// TO_CHAR(number, model): without FM the text is as wide as the model plus one position
// for the sign; a value too wide for the model gives '#' over that whole width.
std::string formatNumber(const Decimal& value, std::string_view model);

// TO_NUMBER(text, model): text that does not fit the model throws ORA-01722.
Decimal parseNumber(std::string_view text, std::string_view model);

} // namespace erp::sqlite::oracle
