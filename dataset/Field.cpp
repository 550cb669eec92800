#include "dataset/Field.h"

#include "dataset/Dataset.h"
#include "dataset/Errors.h"
#include "dataset/Value.h"

namespace erp::dataset {

QVariant Field::value() const { return owner_.currentValue(index_); }

void Field::setValue(const QVariant& value) { owner_.setCurrentValue(index_, value); }

bool Field::isNull() const { return erp::dataset::isNull(value()); }

QString Field::asString() const { return valueToText(value()); }

double Field::asFloat() const {
    const QVariant v = value();
    if (erp::dataset::isNull(v))
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        const auto number = textToNumber(v.toString());
        if (!number)
            throw DatabaseError(QStringLiteral("'%1' não é um valor numérico válido (campo %2).")
                                    .arg(v.toString(), def_.name));
        return *number;
    }
    return v.toDouble();
}

int Field::asInteger() const {
    return qRound(asFloat());
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (erp::dataset::isNull(v))
        return {};
    if (v.metaType().id() == QMetaType::QString)
        return storageTextToDateTime(v.toString());
    return v.toDateTime();
}

QString Field::displayText() const {
    const QVariant v = value();
    if (erp::dataset::isNull(v))
        return {};
    if (!displayFormat_.isEmpty() && isNumericType(def_.type))
        return formatNumber(v.toDouble(), displayFormat_);
    return valueToText(v);
}

} // namespace erp::dataset
