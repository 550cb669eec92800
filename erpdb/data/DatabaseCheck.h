#pragma once

#include <QString>
#include <QStringList>

namespace erp::erpdb {

// What is wrong with a database folder: modes that let other users of the machine in, files
// that are missing, and whatever SQLite's integrity check finds in each file, which it only
// reads. One line per fault, naming its file; empty when all is well.
QStringList checkDatabase(const QString& folder);

} // namespace erp::erpdb
