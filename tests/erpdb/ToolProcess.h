#pragma once

// Runs the built erpdb tool as a user would and keeps what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace erp::test {

struct ToolOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolOutcome erpdb(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(ERPDB_TOOL_PATH), arguments);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace erp::test
