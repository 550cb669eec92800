#pragma once

#include "dataset/DataSource.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

namespace erp::ui {

class GridView;

// The detail level of a grid: a second data source whose rows are split among the master rows
// by key. The whole detail set is read once and grouped here; the grid asks for a master row's
// records by the master key's value.
class GridDetailLevel {
public:
    GridDetailLevel(GridView* pattern, dataset::DataSource* source, QString masterKeyField,
                    QString detailKeyField)
        : pattern(pattern), source(source), masterKeyField(std::move(masterKeyField)),
          detailKeyField(std::move(detailKeyField)) {}

    // Groups the detail records by their key; null keys belong to no master row.
    void regroup();
    const std::vector<int>& recordsFor(const QVariant& masterKey) const;

    // Numbers compare by value ("12" matches 12.0); everything else by its text.
    static QString keyText(const QVariant& key);

    GridView* pattern;
    QPointer<dataset::DataSource> source;
    QString masterKeyField;
    QString detailKeyField;
    bool visible = true;

private:
    QHash<QString, std::vector<int>> groups_;
};

} // namespace erp::ui
