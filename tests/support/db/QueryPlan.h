#pragma once

#include "dataset/Query.h"

#include <QStringList>

namespace erp::test {

// The tables a statement reads by a full scan, from SQLite's plan of the statement as the
// engine runs it. Parameters get placeholder values of the right shape; DUAL is left out.
inline QStringList fullScans(dataset::Connection& connection, const QStringList& lines,
                             const std::vector<std::pair<QString, QVariant>>& params) {
    dataset::Query plan(connection);
    plan.setSqlLines(QStringList{QStringLiteral("EXPLAIN QUERY PLAN")} + lines);
    for (const auto& [name, value] : params)
        plan.paramByName(name).setValue(value);
    plan.open();
    QStringList scans;
    const int detail = plan.fieldByName(QStringLiteral("detail")).index();
    for (int row = 0; row < plan.recordCount(); ++row) {
        const QString text = plan.valueAt(row, detail).toString();
        if (text.startsWith(QLatin1String("SCAN ")) && !text.startsWith(QLatin1String("SCAN DUAL")))
            scans.append(text);
    }
    return scans;
}

} // namespace erp::test
