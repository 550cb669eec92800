#pragma once

#include "dataset/SqlText.h"

#include <QString>
#include <QStringList>

// The statement of the search dialog, kept as lines so that a search and a title sort can each
// replace their own region without touching the caller's SQL or each other's:
//
//     SELECT * FROM (
//     <the caller's SQL, one entry that may hold line breaks>
//     )
//     /* Clausula WHERE */
//     WHERE ...                  (after a search)
//     /* Clausula ORDER BY */
//     ORDER BY "..."             (order field given, or after a title sort)
//
// Nothing typed ever reaches the text outside a quoted literal, and field names always travel
// as quoted identifiers, so neither can end its token early.
namespace erp::search {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// The comparisons the dialog offers, in its list's order.
inline const QStringList& operadores() {
    static const QStringList names{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return names;
}

// How the typed text and the column are compared.
enum class LetterCase { Upper, Lower, Identical };

using dataset::quotedFieldName;
using dataset::sqlTextLiteral;
using dataset::trimBlanks;

// Only a-z / A-Z change: accented letters stay as typed.
QString asciiUpper(QString text);
QString asciiLower(QString text);

// The comparison part of the condition, ending with one blank: "LIKE 'AB%' ", "= 'x' ".
QString Predicado(const QString& operador, const QString& valor);

// "WHERE <column> <predicate>" for the chosen field, operator, typed text and letter case.
QString whereLine(const QString& field, const QString& operador, const QString& typed, LetterCase mode);

// The statement as Open writes it.
QStringList openLines(const QString& sql, const QString& orderField);

// Replaces the search condition (or adds the first one); the order stays.
void replaceWhereLine(QStringList& lines, const QString& where);

// Replaces the order (or adds the first one) by the given field, ascending; the condition stays.
void replaceOrderBy(QStringList& lines, const QString& field);

} // namespace erp::search
