#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace erp::sqlite {

// Production runs the product's statements on Oracle and the tests run them on SQLite, which
// accepts far more. This check refuses, before any rewriting, what SQLite would run and Oracle
// would refuse, so that a statement cannot drift into SQLite's dialect and fail only in
// production: LIMIT and OFFSET, AS before a table alias, SELECT without FROM, ==, EXCEPT,
// functions other than Oracle's, SQLite's own operators (%, &, |, ~, <<, >>, ->, IS between
// two values, GLOB, REGEXP, MATCH, COLLATE, ISNULL, NOTNULL), SQLite's type names in CAST,
// boolean literals, INSERT OR, ON CONFLICT, REPLACE INTO, RETURNING outside PL/SQL, and names
// longer than 30 bytes.
//
// A double-quoted name that names no column cannot be told from the text: the engine turns
// SQLite's fallback to a string off, and doubleQuotedNameError explains the refusal.
class OracleGrammar {
public:
    // `oracleFunctions`: the Oracle functions the engine registers. Besides them only
    // Oracle's aggregates (which SQLite has with the same name) and schema-qualified calls
    // are callable; the engine checks the latter against the stored units it knows.
    explicit OracleGrammar(const QStringList& oracleFunctions);

    // Throws erp::dataset::DatabaseError naming the construct and the Oracle form to use.
    void check(QStringView sql) const;

private:
    QSet<QString> callable_; // upper case
};

// When SQLite refused `sql` because a double-quoted name in it is no column, the message to
// show instead; empty otherwise.
QString doubleQuotedNameError(QStringView sql, const QString& engineMessage);

} // namespace erp::sqlite
