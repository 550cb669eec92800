#include "dataset/sqlite/oracle/SqlRewriter.h"

#include <gtest/gtest.h>

using erp::sqlite::rewriteOracleSql;
using erp::sqlite::RowFilter;
using erp::sqlite::RowFilters;

namespace {

// Two filtered tables, T (reachable by its name alone) and U; W is not filtered.
RowFilters filters() {
    RowFilters filters;
    const RowFilter t{QStringLiteral("temp.V_T"), QStringLiteral("E IN (1)")};
    filters.insert(QStringLiteral("S.T"), t);
    filters.insert(QStringLiteral("T"), t);
    filters.insert(QStringLiteral("S.U"),
                   {QStringLiteral("temp.V_U"), QStringLiteral("K IN (SELECT K FROM temp.V_T)")});
    return filters;
}

TEST(RewriteWithRowFilters, ReadsGoThroughTheViewsAndWritesTouchVisibleRowsOnly) {
    const RowFilters rows = filters();
    const struct Case {
        const char* oracle;
        const char* sqlite;
    } cases[]{
        // Reads: an alias is kept; a table without one keeps its name for its columns.
        {"SELECT a.X FROM S.T a", "SELECT a.X FROM temp.V_T a"},
        {"SELECT T.X FROM S.T WHERE T.X = 1", "SELECT T.X FROM temp.V_T T WHERE T.X = 1"},
        {"SELECT X FROM T", "SELECT X FROM temp.V_T T"},
        {"SELECT X FROM \"S\".\"T\" a", "SELECT X FROM temp.V_T a"},
        {"SELECT 1 FROM S.T LEFT JOIN S.U u ON u.K = T.K, W w",
         "SELECT 1 FROM temp.V_T T LEFT JOIN temp.V_U u ON u.K = T.K, W w"},
        {"SELECT 1 FROM W w, S.U WHERE EXISTS (SELECT 1 FROM S.T t WHERE t.K = w.K)",
         "SELECT 1 FROM W w, temp.V_U U WHERE EXISTS (SELECT 1 FROM temp.V_T t WHERE t.K = w.K)"},
        {"SELECT 1 FROM (S.T)", "SELECT 1 FROM (temp.V_T T)"},
        // A column or a function of the same name is no table.
        {"SELECT T FROM W WHERE T = 1", "SELECT T FROM W WHERE T = 1"},
        // Writes: the target is written in place, only where its rows are visible.
        {"DELETE FROM S.T WHERE X = 1 OR Y = 2", "DELETE FROM S.T WHERE (E IN (1)) AND ( X = 1 OR Y = 2)"},
        {"DELETE FROM S.U", "DELETE FROM S.U WHERE K IN (SELECT K FROM temp.V_T)"},
        {"UPDATE S.T SET X = (SELECT MAX(K) FROM S.U) WHERE X = 1",
         "UPDATE S.T SET X = (SELECT MAX(K) FROM temp.V_U U) WHERE (E IN (1)) AND ( X = 1)"},
        {"UPDATE W SET X = 1 WHERE K IN (SELECT K FROM T)",
         "UPDATE W SET X = 1 WHERE K IN (SELECT K FROM temp.V_T T)"},
        {"INSERT INTO S.T (X) SELECT X FROM S.T", "INSERT INTO S.T (X) SELECT X FROM temp.V_T T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteOracleSql(QString::fromUtf8(c.oracle), nullptr, &rows).sql.toStdString(), c.sqlite)
            << c.oracle;
    // Without filters nothing changes.
    EXPECT_EQ(rewriteOracleSql(QStringLiteral("SELECT X FROM S.T")).sql, QStringLiteral("SELECT X FROM S.T"));
}

} // namespace
