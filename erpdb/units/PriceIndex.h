#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace erp::erpdb::units {

// The value of a price index on a date (a date text, time ignored): its latest value dated on
// or before that day; nothing when the index has no such value or the date is no date.
std::optional<double> indexValueOn(sqlite3* db, double index, const QString& date);

} // namespace erp::erpdb::units
