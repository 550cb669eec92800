#include "dataset/sqlite/oracle/Functions.h"

#include "dataset/sqlite/oracle/FunctionCatalog.h"

namespace erp::sqlite {

void registerOracleFunctions(sqlite3* db) {
    using namespace oracle;
    for (const auto functions : {comparisonFunctions(), numericFunctions(), conversionFunctions(), dateFunctions(),
                                 textFunctions(), textEditFunctions()})
        registerFunctions(db, functions);
}

} // namespace erp::sqlite
