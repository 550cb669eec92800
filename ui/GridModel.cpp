/*
 * Presents a dataset, or a subset of its records, as a tree: top-level rows are records, and each
 * can have a single detail row as its child. reload caches the row count and the field index of
 * each column, and the other methods rely on that cache, so a reload has to follow a change of
 * dataset, subset or columns. recordAt and rowOf translate between rows and records, while grid
 * column c is model column c + 1. Edits go through writeValue, which opens an edit on the dataset
 * when none is open.
 */
#include "ui/GridModel.h"

#include "dataset/Value.h"
#include "ui/Formats.h"

namespace erp::ui {

GridModel::GridModel(const GridConfig& config, QObject* parent)
    : QAbstractItemModel(parent), config_(config) {}

void GridModel::reload() {
    beginResetModel();
    rows_ = !isActive() ? 0 : subset_ ? int(subset_->size()) : dataset_->recordCount();
    // -1 marks a column with no field name or one the dataset lacks. fieldOf turns it into null,
    // and the column then shows no text and cannot be edited.
    fieldIndex_.assign(config_.columns.size(), -1);
    if (isActive()) {
        for (size_t c = 0; c < config_.columns.size(); ++c) {
            const QString& name = config_.columns[c].field;
            if (!name.isEmpty()) {
                if (const dataset::Field* field = dataset_->findField(name))
                    fieldIndex_[c] = field->index();
            }
        }
    }
    endResetModel();
}

void GridModel::refreshRecord(int record) {
    const int row = rowOf(record);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GridModel::rows() const {
    return rows_;
}

// With the subset {4, 7}, row 1 is record 7; rowOf(7) gives 1 and rowOf(5) gives -1. Without a
// subset, row and record are the same number.
int GridModel::recordAt(int row) const {
    if (row < 0 || row >= rows())
        return -1;
    return subset_ ? (*subset_)[size_t(row)] : row;
}

int GridModel::rowOf(int record) const {
    if (record < 0 || !isActive())
        return -1;
    if (!subset_)
        return record < rows_ ? record : -1;
    for (size_t row = 0; row < subset_->size(); ++row) {
        if ((*subset_)[row] == record)
            return int(row);
    }
    return -1;
}

dataset::Field* GridModel::fieldOf(int gridColumn) const {
    if (gridColumn < 0 || gridColumn >= int(fieldIndex_.size()) || !isActive())
        return nullptr;
    const int field = fieldIndex_[size_t(gridColumn)];
    // Between a reopen and the next reload the dataset may have other fields.
    return field >= 0 && field < dataset_->fieldCount() ? &dataset_->field(field) : nullptr;
}

QVariant GridModel::value(int record, int gridColumn) const {
    const dataset::Field* field = fieldOf(gridColumn);
    if (!field || record < 0)
        return {};
    // An inserted row is not among the stored ones until posted: only an edited row shows its buffer.
    if (dataset_->state() == dataset::DatasetState::Edit && dataset_->recNo() - 1 == record)
        return field->value();
    return dataset_->valueAt(record, field->index());
}

QString GridModel::displayText(int record, int gridColumn) const {
    return displayText(value(record, gridColumn), gridColumn);
}

QString GridModel::displayText(const QVariant& value, int gridColumn) const {
    const dataset::Field* field = fieldOf(gridColumn);
    if (!field)
        return {};
    const GridColumn& column = config_.columns[size_t(gridColumn)];
    // The column's picture wins over the field's. GridExportSource picks in the same order, which
    // keeps exported formats in line with the screen.
    const QString& picture = column.displayFormat.isEmpty() ? field->displayFormat() : column.displayFormat;
    return ui::displayText(value, field->type(), picture);
}

void GridModel::writeValue(int record, int gridColumn, const QVariant& value) {
    dataset::Field* field = fieldOf(gridColumn);
    if (!field || record < 0)
        return;
    // An emptied editor means null, not an empty string. The change is made before the comparison
    // so that a null is compared with a null.
    QVariant stored = value;
    if (stored.metaType().id() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    // An unchanged value returns before edit(), so confirming a cell as it was does not put the
    // dataset into the edit state.
    if (dataset::sameValue(this->value(record, gridColumn), stored))
        return;
    // edit() works on the current record, so the move comes first. recNo counts from 1: record 4
    // is recNo 5.
    if (!dataset_->isEditing()) {
        if (dataset_->recNo() - 1 != record)
            dataset_->setRecNo(record + 1);
        dataset_->edit();
    }
    field->setValue(stored);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row >= 0 && row < rows() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (isDetailRow(parent) || row != 0 || !hasDetail_ || !hasDetail_(recordAt(parent.row())))
        return {};
    // The id is the parent's row plus 1, which leaves 0 for top-level rows: the detail under row 3
    // has id 4, and parent() gets row 3 back from it.
    return createIndex(0, column, quintptr(parent.row()) + 1);
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!isDetailRow(child))
        return {};
    // Column 0 is the one column under which rowCount reports children.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return rows();
    if (isDetailRow(parent) || parent.column() != 0 || !hasDetail_)
        return 0;
    return hasDetail_(recordAt(parent.row())) ? 1 : 0;
}

// The extra column is model column 0, which stands before the configured ones and has no data;
// headerData therefore maps section 1 to the first entry.
int GridModel::columnCount(const QModelIndex&) const {
    return int(config_.columns.size()) + 1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || isDetailRow(index) || index.column() == 0)
        return {};
    const int record = recordAt(index.row());
    const int column = gridColumn(index);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(record, column);
    case Qt::EditRole:
        return value(record, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(config_.columns[size_t(column)].alignment);
    case RecordRole:
        return record;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 1 || section > int(config_.columns.size()))
        return {};
    const GridColumn& column = config_.columns[size_t(section - 1)];
    if (role == Qt::DisplayRole)
        return column.caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.headerAlignment);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isDetailRow(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        return flags;
    const GridColumn& column = config_.columns[size_t(gridColumn(index))];
    // Without a field there is nothing to read or write, so an unbound column stays closed even
    // with a memo editor.
    const bool bound = fieldOf(gridColumn(index)) != nullptr;
    const bool writable = config_.options.editing && column.editable && !column.readOnly;
    // A memo opens to be read even where it cannot be changed.
    if (bound && (writable || column.editor == EditorKind::Memo))
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace erp::ui
