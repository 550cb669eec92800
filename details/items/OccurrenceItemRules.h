#pragma once

#include "dataset/Value.h"
#include "search/SearchSql.h"

#include <QVariant>

// How the occurrence items' checks read a value.
namespace erp::details {

// A value as a number: its text converted, where empty or non-numeric text counts as 0.
inline double itemNumberOf(const QVariant& value) {
    if (dataset::isNull(value))
        return 0;
    return dataset::textToNumber(dataset::valueToText(value)).value_or(0);
}

// A type's flag as an integer. The catalogue may leave a flag empty: that reads 0, whichever
// way the type was chosen (a lookup's text or a query's number).
inline int typeFlagOf(const QVariant& value) {
    return int(itemNumberOf(value));
}

// Blanks and control characters alone are no justification.
inline bool isBlankJustification(const QString& text) {
    return search::trimBlanks(text).isEmpty();
}

} // namespace erp::details
