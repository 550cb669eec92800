#pragma once

// Every row of every table of a database folder (the catalogue and the five schema files) as
// text, read through the bare SQLite API, so that a test can tell that a unit of work left the
// stored data exactly as it found it. The files are opened for writing, as any later user
// would: a transaction cut short by a killed process is rolled back from its journal first.

#include "dataset/sqlite/DatabaseFolder.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace erp::test {

inline QStringList dumpDatabase(const QString& folder) {
    QStringList lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(sqlite::catalogFilePath(folder).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + folder};
    }
    sqlite::attachErpSchemas(db, folder, false);
    auto rows = [&](const QString& sql, auto&& each) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            lines << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db)) +
                         QStringLiteral(" in ") + sql;
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            each(stmt);
        sqlite3_finalize(stmt);
    };
    QStringList schemas{QStringLiteral("main")};
    schemas << sqlite::erpSchemaNames();
    for (const QString& schema : schemas) {
        QStringList tables;
        rows(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' ORDER BY name")
                 .arg(schema),
             [&](sqlite3_stmt* stmt) {
                 tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
             });
        for (const QString& table : tables) {
            const QString name = schema + QLatin1Char('.') + table;
            const qsizetype first = lines.size();
            rows(QStringLiteral("SELECT * FROM \"%1\".\"%2\"").arg(schema, table), [&](sqlite3_stmt* stmt) {
                QString line = name;
                for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                    line += QLatin1Char('|');
                    switch (sqlite3_column_type(stmt, column)) {
                    case SQLITE_NULL:
                        line += QStringLiteral("<null>");
                        break;
                    case SQLITE_BLOB: {
                        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                               sqlite3_column_bytes(stmt, column));
                        line += QString::fromLatin1(
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
                        break;
                    }
                    default:
                        line += QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
                    }
                }
                lines << line;
            });
            std::sort(lines.begin() + first, lines.end()); // rows in an order of their own
        }
    }
    sqlite3_close(db);
    return lines;
}

// PRAGMA integrity_check over the catalogue and every schema file: "ok" when all is sound.
inline QString integrityOf(const QString& folder) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(sqlite::catalogFilePath(folder).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open ") + folder;
    }
    sqlite::attachErpSchemas(db, folder, false);
    QStringList result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else {
        result << QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result.join(QLatin1Char('\n'));
}

} // namespace erp::test
