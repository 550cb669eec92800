#pragma once

#include <QString>

namespace erp::erpdb {

// What the embedded ERP database knows about one open connection: who logged in, whether
// the application role is enabled and which company is current. One per connection; the
// stored units receive it as their user data.
struct Session {
    QString user;            // login name, upper case, as USER returns it
    bool roleEnabled = false; // ERP tables are refused until SET ROLE succeeds
    bool nlsParametersSet = false;
    double company = 0;      // current company (SET_EMPRESA / GET_EMPRESA)
};

} // namespace erp::erpdb
