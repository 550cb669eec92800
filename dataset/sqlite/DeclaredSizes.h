#pragma once

// Oracle refuses a value longer than its column (ORA-12899); SQLite keeps whatever it is given,
// whatever size the column declares. The engine therefore gives every text column that declares
// a size (VARCHAR2(n), CHAR(n), ...) a check of its own, made from the schema when a connection
// opens: two temporary triggers per table, whose condition costs one length() per sized column
// of the row written, and whose error names the column as Oracle does.
//
// Sizes count characters (Unicode code points: an accented letter or an emoji is one), as
// SQLite's length() and the data layer's fields count them. Production is assumed to hold the
// same sizes in characters: a database in a single-byte character set (one character is one
// byte) or with CHAR length semantics. On a multi-byte database with Oracle's default BYTE
// semantics a text full of accents could still be refused there; the refusal then reaches the
// user as that error, never as a shortened text.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct sqlite3;

namespace erp::sqlite {

struct DeclaredSize {
    QString schema;
    QString table;
    QString column;
    int size = 0;
};

// The size a declared column type gives a text ("VARCHAR2(500)" -> 500, "CHAR(1 CHAR)" -> 1);
// nothing for any other type.
std::optional<int> declaredTextSize(const QString& declaredType);

// Every text column of the schemas' tables that declares a size.
std::vector<DeclaredSize> declaredTextSizes(sqlite3* db, const QStringList& schemas);

// Installs the checks on the connection (schemas attached). They belong to the connection and
// leave the database files untouched, so every database is checked, however old.
void enforceDeclaredSizes(sqlite3* db, const QStringList& schemas);

// "ORA-12899: valor muito grande para a coluna "S"."T"."C" (real: 603, máximo: 500)"
QString valueTooLargeMessage(const QString& column, qint64 actual, qint64 maximum);

} // namespace erp::sqlite
