#pragma once

#include <stdexcept>

namespace erp::sqlite::oracle {

// An error the function reports to the statement, worded as Oracle words it so that the
// product's messages read the same on both engines.
class OracleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwInvalidNumber() { throw OracleError("ORA-01722: invalid number"); }

} // namespace erp::sqlite::oracle
