#pragma once

#include "dataset/Dataset.h"
#include "ui/GridTypes.h"

#include <QAbstractItemModel>
#include <functional>
#include <optional>
#include <vector>

namespace erp::ui {

// The rows of a grid, read straight from the dataset with valueAt (scrolling never asks the
// database for anything). Column 0 is the narrow column of the row indicator and the expand
// buttons; column c + 1 is the grid's column c. A view of a detail level shows a subset of the
// dataset's records. A master row with detail records has one child row: the place where the
// detail view is shown.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int RecordRole = Qt::UserRole + 1;

    GridModel(const GridConfig& config, QObject* parent = nullptr);

    void setDataset(dataset::Dataset* data) { dataset_ = data; }
    dataset::Dataset* dataset() const { return dataset_; }
    void setRecordSubset(std::optional<std::vector<int>> records) { subset_ = std::move(records); }
    // Tells which records have a detail row.
    void setDetailCheck(std::function<bool(int record)> hasDetail) { hasDetail_ = std::move(hasDetail); }

    // Everything may have changed: fields, rows, columns.
    void reload();
    void refreshRecord(int record);

    int rows() const;
    int recordAt(int row) const;
    int rowOf(int record) const;
    static int gridColumn(const QModelIndex& index) { return index.column() - 1; }
    static int modelColumn(int gridColumn) { return gridColumn + 1; }
    QModelIndex cell(int row, int gridColumn) const { return index(row, modelColumn(gridColumn)); }
    bool isDetailRow(const QModelIndex& index) const { return index.isValid() && index.internalId() != 0; }
    bool isActive() const { return dataset_ && dataset_->isActive(); }

    dataset::Field* fieldOf(int gridColumn) const;
    // The value a cell holds: the edit buffer for the row being edited, else the stored row.
    QVariant value(int record, int gridColumn) const;
    QString displayText(int record, int gridColumn) const;
    // How the column shows `value`, one of its records' values.
    QString displayText(const QVariant& value, int gridColumn) const;
    // Writes a cell: the dataset goes to the cell's row and into edit mode when the value differs.
    // Empty text is null. Throws what the dataset throws.
    void writeValue(int record, int gridColumn, const QVariant& value);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const GridConfig& config_;
    dataset::Dataset* dataset_ = nullptr;
    std::optional<std::vector<int>> subset_;
    std::function<bool(int)> hasDetail_;
    std::vector<int> fieldIndex_; // per grid column; -1 when unbound or missing
    int rows_ = 0;                // as of the last reload: the view's rows change only there
};

} // namespace erp::ui
