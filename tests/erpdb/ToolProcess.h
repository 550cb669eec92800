#pragma once

// Runs the built erpdb tool as a user would and keeps what it said.

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace erp::test {

struct ToolOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// `environment`: variables set (or, with an empty value, removed) for this run.
inline ToolOutcome erpdb(const QStringList& arguments,
                         const QList<QPair<QString, QString>>& environment = {}) {
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value.isEmpty())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral(ERPDB_TOOL_PATH), arguments);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace erp::test
