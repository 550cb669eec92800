#pragma once

struct sqlite3;

namespace erp::erpdb {

// Refuses a database created before the schema kept the history of chosen occurrence types:
// without it the suggestions would have nothing to read, and nothing would keep it as
// occurrences are resolved. DatabaseError says to recreate the database.
void requireChoiceHistory(sqlite3* db);

} // namespace erp::erpdb
