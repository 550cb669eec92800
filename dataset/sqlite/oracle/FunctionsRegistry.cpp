#include "dataset/sqlite/oracle/Functions.h"

#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include <array>

namespace erp::sqlite {

namespace {

std::array<std::span<const oracle::FunctionDef>, 7> allFunctions() {
    using namespace oracle;
    return {comparisonFunctions(), numericFunctions(),  conversionFunctions(), dateFunctions(),
            textFunctions(),       textEditFunctions(), operatorFunctions()};
}

} // namespace

void registerOracleFunctions(sqlite3* db) {
    for (const auto functions : allFunctions())
        oracle::registerFunctions(db, functions);
}

QStringList oracleFunctionNames() {
    QStringList names;
    for (const auto functions : allFunctions()) {
        for (const oracle::FunctionDef& function : functions) {
            const QString name = QString::fromLatin1(function.name);
            if (!name.startsWith(QLatin1String("ORA_")) && !names.contains(name))
                names.append(name);
        }
    }
    return names;
}

} // namespace erp::sqlite
