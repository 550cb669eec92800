#pragma once

#include <QString>
#include <QStringList>

namespace erp::dataset {

// The distinct named parameters (":name", ":1") of a statement, upper case, in order of
// first appearance; text inside strings, quoted identifiers and comments is skipped.
QStringList scanParameterNames(const QString& sql);

} // namespace erp::dataset
