#pragma once

#include "dataset/Dataset.h"
#include "dataset/SqlText.h"
#include "dataset/Value.h"

#include <QVariant>
#include <functional>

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
    return dataset::trimBlanks(text).isEmpty();
}

// A number of the user's choice for one item (a row of the details form's memory table): the
// row being edited counts with what has been chosen so far.
inline double choiceNumber(const dataset::Dataset& choices, int record, const QString& field) {
    const dataset::Field& column = choices.fieldByName(field);
    const bool editing = choices.isEditing() && record == choices.recNo() - 1;
    return itemNumberOf(editing ? column.value() : choices.valueAt(record, column.index()));
}

// Whether some item's choice matches; read in place, so no cursor moves.
inline bool anyChoice(const dataset::Dataset& choices, const std::function<bool(int record)>& matches) {
    if (!choices.isActive())
        return false;
    for (int record = 0; record < choices.recordCount(); ++record) {
        if (matches(record))
            return true;
    }
    return false;
}

// Whether some item's chosen type needs an approver.
inline bool choicesNeedApproval(const dataset::Dataset& choices) {
    return anyChoice(choices, [&](int record) {
        return choiceNumber(choices, record, QStringLiteral("NECESSITA_APROVACAO")) == 1;
    });
}

} // namespace erp::details
