#pragma once

#include "dataset/sqlite/oracle/FunctionDateTime.h"

#include <string>
#include <string_view>

namespace erp::sqlite::oracle {

// Oracle date format models with the elements YYYY, RRRR, YY, RR, MM, DD, HH24, HH12, HH,
// MI, SS, AM/PM and the FM toggle, the separators / - : . , ; and blanks, and "quoted
// text". Any other element throws OracleError ORA-01821.

// TO_CHAR(date, model).
std::string formatDate(const DateTime& date, std::string_view model);

// TO_DATE(text, model). Like Oracle: any separator matches any separator, numbers may have
// fewer digits than their element, input may stop early, and a missing year or month is
// today's while a missing day is the first. Bad input throws the ORA- error Oracle gives.
DateTime parseDate(std::string_view text, std::string_view model, const DateTime& today);

} // namespace erp::sqlite::oracle
