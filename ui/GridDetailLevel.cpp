#include "ui/GridDetailLevel.h"

#include "dataset/Value.h"

namespace erp::ui {

void GridDetailLevel::regroup() {
    groups_.clear();
    const dataset::Dataset* detail = source ? source->dataset() : nullptr;
    if (!detail || !detail->isActive())
        return;
    const dataset::Field* key = detail->findField(detailKeyField);
    if (!key)
        return;
    for (int record = 0; record < detail->recordCount(); ++record) {
        const QString text = keyText(detail->valueAt(record, key->index()));
        if (!text.isNull())
            groups_[text].push_back(record);
    }
}

const std::vector<int>& GridDetailLevel::recordsFor(const QVariant& masterKey) const {
    static const std::vector<int> none;
    const QString text = keyText(masterKey);
    if (text.isNull())
        return none;
    const auto found = groups_.constFind(text);
    return found == groups_.cend() ? none : *found;
}

QString GridDetailLevel::keyText(const QVariant& key) {
    if (dataset::isNull(key))
        return {};
    if (key.metaType().id() == QMetaType::QString) {
        const auto number = dataset::textToNumber(key.toString());
        if (number)
            return dataset::numberToText(*number);
        return key.toString();
    }
    bool isNumber = false;
    const double number = key.toDouble(&isNumber);
    if (isNumber && key.metaType().id() != QMetaType::QDateTime && key.metaType().id() != QMetaType::QDate)
        return dataset::numberToText(number);
    return dataset::valueToText(key);
}

} // namespace erp::ui
