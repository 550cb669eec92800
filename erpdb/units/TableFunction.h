#pragma once

// Pipelined functions as SQLite table-valued functions: an eponymous-only virtual table whose
// hidden columns are the function's arguments. A call's rows are computed when the cursor is
// filtered and then handed out one by one.

#include "erpdb/units/UnitSupport.h"

#include <QString>
#include <variant>
#include <vector>

namespace erp::erpdb::units {

using Cell = std::variant<std::monostate, double, QString>;
using TableRow = std::vector<Cell>;

// Rows of one call, given the argument values (NULL for an argument the caller left out).
using RowProducer = std::vector<TableRow> (*)(sqlite3* db, const std::vector<sqlite3_value*>& arguments);

struct TableColumn {
    const char* name;
    const char* type; // declared type: drives how the data layer types the column
};

struct TableFunctionLayout {
    std::vector<TableColumn> columns;
    std::vector<const char*> arguments;
    RowProducer produce;
};

// The module every table function shares; its client data is the function's layout.
const sqlite3_module* tableFunctionModule();

} // namespace erp::erpdb::units
