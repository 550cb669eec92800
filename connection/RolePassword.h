#pragma once

#include <QString>

namespace erp::connection {

// The installation setting that holds the database role's password: the environment
// variable names a file whose first line is the password.
inline constexpr const char* kRolePasswordFileVariable = "VELDO_ROLE_PASSWORD_FILE";

// Reads the role password. DatabaseError names the setting (never the password) when it is
// missing, unreadable, readable by other users, empty or breaks the role password rule.
QString rolePassword();

} // namespace erp::connection
