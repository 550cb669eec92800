#pragma once

#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace erp::sqlite {

// What the rewriter knows of an operand's Oracle type: enough to give an operator Oracle's
// meaning where SQLite's would differ (a date plus days, a number compared with a text).
enum class SqlType : quint8 { Unknown, Null, Number, Text, Date };

// The declared types of the columns of the database a statement runs on.
class ColumnTypes {
public:
    virtual ~ColumnTypes() = default;
    // The type of schema.table.column (an empty schema: whichever holds the table). Unknown
    // when no such table is known; std::nullopt when the table is known and lacks the column.
    virtual std::optional<SqlType> columnType(const QString& schema, const QString& table,
                                              const QString& column) const = 0;
};

// "NUMBER(10,2)" -> Number, "DATE" -> Date, "VARCHAR2(30)" -> Text; anything else Unknown.
SqlType sqlTypeOfDeclared(QStringView declared);

// The type of what an Oracle function returns; some return the type of their first argument.
SqlType functionResultType(QStringView name, SqlType firstArgument);

// The tables each query of a statement reads, so that the column names in it have types.
// A query's scope is the parenthesis around it (or the whole statement); a name not found
// among its tables is looked for in the enclosing ones, as a correlated subquery sees them.
class TableScopes {
public:
    // `tokens`: the significant tokens of the statement.
    explicit TableScopes(const std::vector<const SqlToken*>& tokens);

    // The type of the column named by tokens first..last (C, Q.C or S.T.C, with the dots).
    SqlType columnType(int first, int last, const ColumnTypes& columns) const;

private:
    struct TableRef {
        QString schema;
        QString table;
        QString alias;
        bool derived = false; // a subquery or a table function: its columns have no declared type
    };

    void readTables(int scope, int first, bool several);
    int readTable(int scope, int i);
    QString nameAt(int i) const;
    bool isNameAt(int i) const;

    const std::vector<const SqlToken*>& tokens_;
    int n_ = 0;
    std::vector<int> scopeOf_; // the '(' around each token, -1 for none
    std::vector<int> parent_;  // for each '(' the scope around it
    std::vector<int> close_;   // for each '(' its ')'
    QHash<int, std::vector<TableRef>> tables_;
};

} // namespace erp::sqlite
