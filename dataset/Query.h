#pragma once

#include "dataset/Dataset.h"
#include "dataset/Engine.h"

#include <QStringList>
#include <memory>

namespace erp::dataset {

class Connection;

// A named parameter of a query. Its type decides how the value is bound (Double for keys
// and codes, DateTime for dates); Unknown binds the value as it is.
struct Param {
    QString name; // upper case, without the colon
    FieldType type = FieldType::Unknown;
    QVariant value;
    bool assigned = false;

    void setValue(const QVariant& v) {
        value = v;
        assigned = true;
    }
    void setAsFloat(double v) {
        type = FieldType::Double;
        setValue(v);
    }
    void setAsString(const QString& v) {
        type = FieldType::String;
        setValue(v);
    }
    void setAsDateTime(const QDateTime& v) {
        type = FieldType::DateTime;
        setValue(v.isValid() ? QVariant(v) : QVariant());
    }
    void setAsBlob(const QByteArray& v) {
        type = FieldType::Blob;
        setValue(v);
    }
    void clear() { setValue(QVariant()); }
};

// A statement on a connection, as lines of SQL with named parameters. open() reads every
// row into memory; execSQL() runs a statement without result rows. With an update table
// and key fields, posted changes are written back as an UPDATE of the changed columns.
class Query : public Dataset {
public:
    explicit Query(Connection& connection);
    ~Query() override;

    Connection& connection() const { return connection_; }

    const QStringList& sqlLines() const { return lines_; }
    void setSqlLines(const QStringList& lines);
    void setSql(const QString& text); // split at line breaks
    QString sqlText() const { return lines_.join(QLatin1Char('\n')); }

    // Parameters follow the SQL text; values of parameters that keep their name survive an
    // edit of the text. paramByName raises a DatabaseError for a name the text lacks.
    std::vector<Param>& params();
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);

    // Runs a statement that returns no rows (a block, an UPDATE); the number of rows changed.
    qint64 execSQL();

    void setUpdateTable(const QString& table) { updateTable_ = table; }
    const QString& updateTable() const { return updateTable_; }
    // Makes the named fields the key that locates a written row (case-insensitive names).
    void setKeyFields(const QStringList& names);

    // A statement that reads one row by its key, for refreshRecord: its parameters are named
    // as the key fields (and may use the query's own parameters); it returns the query's
    // columns, matched by name.
    void setFetchRowSql(const QStringList& lines) { fetchRowLines_ = lines; }

    // Reads the current row again from the database, located by the key fields: with the
    // fetch-row statement when there is one, otherwise the update table's own columns. A row
    // that is gone raises a DatabaseError and leaves the row as it was.
    void refreshRecord() override;

protected:
    void doOpen() override;
    void doClose() override;
    void applyChange(const std::vector<QVariant>& original, const std::vector<QVariant>& current) override;

private:
    Statement& prepared(const QString& sql, std::unique_ptr<Statement>& cache, QString& cachedSql,
                        quint64& cachedGeneration);
    void bindParams(Statement& statement, const std::vector<Param>& extra = {});
    std::vector<Field*> keyFields() const;
    void syncParams() const;

    Connection& connection_;
    QStringList lines_;
    mutable std::vector<Param> params_;
    mutable bool paramsStale_ = false;
    QString updateTable_;
    QStringList fetchRowLines_;

    std::unique_ptr<Statement> statement_;
    QString statementSql_;
    quint64 statementGeneration_ = 0;
};

} // namespace erp::dataset
