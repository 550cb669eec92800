#pragma once

#include "dataset/FieldType.h"
#include "dataset/RowStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace erp::dataset {

// One prepared statement of an engine. Parameters are bound by name (upper case, without
// the colon); a SELECT is then stepped row by row.
class Statement {
public:
    virtual ~Statement() = default;

    // The distinct parameter names of the statement, upper case, in order of appearance.
    virtual QStringList parameterNames() const = 0;
    virtual void bind(const QString& name, const QVariant& value, FieldType type) = 0;

    // Runs the statement from the start (a re-run resets it first).
    virtual void execute() = 0;
    // Moves to the next result row; false at the end.
    virtual bool next() = 0;
    virtual qint64 rowsAffected() const = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The type the column's table declares; Unknown for an expression.
    virtual FieldType declaredType(int column) const = 0;
    // The type of the current row's value, for columns that declare none; Unknown for null.
    virtual FieldType valueType(int column) const = 0;
    // The current row's value converted to `type`.
    virtual QVariant value(int column, FieldType type) const = 0;
    // The current row's value in its raw form, for datasets that store rows compactly.
    virtual void readCell(int column, CellSink& sink) const { sink.variant(value(column, FieldType::Unknown)); }
    // The whole current row appended to `store` (after store.beginRow()).
    virtual void readRow(RowStore& store) const {
        for (int column = 0; column < columnCount(); ++column)
            readCell(column, store);
    }
};

struct ConnectionSettings {
    QString database;
    QString userName;
    QString password;
    QVariantMap engineOptions; // set by code only, never from outside text
};

// A database engine behind a Connection: the embedded SQLite folder or a Qt SQL driver.
class Engine {
public:
    virtual ~Engine() = default;
    virtual void open(const ConnectionSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

} // namespace erp::dataset
