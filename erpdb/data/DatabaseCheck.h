#pragma once

#include <QString>
#include <QStringList>

namespace erp::erpdb {

// What is wrong with a database folder: modes that let users outside its owner (and, in a
// shared folder, its group) in, files that are missing, whatever SQLite's integrity check
// finds in each file, and files that are not the one they should be (no mark of theirs, or
// objects of their schema missing). It only reads the files. One line per fault, naming its
// file; empty when all is well.
QStringList checkDatabase(const QString& folder);

} // namespace erp::erpdb
