#include "dataset/RowStore.h"

#include "dataset/Errors.h"
#include "dataset/Value.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace erp::dataset {

void RowStore::reset(int width) {
    width_ = width;
    rows_ = 0;
    cells_.clear();
    bytes_.clear();
    variants_.clear();
}

void RowStore::beginRow() {
    // Cells are appended as their values arrive: each is written once.
    ++rows_;
}

std::uint32_t RowStore::store(const char* data, qsizetype length) {
    if (length > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw DatabaseError(QStringLiteral("Valor grande demais para ser lido (%1 bytes).").arg(length));
    bytes_.insert(bytes_.end(), data, data + length);
    return std::uint32_t(length);
}

void RowStore::variant(const QVariant& value) {
    Cell& cell = next();
    if (isNull(value)) {
        cell = Cell{};
        return;
    }
    cell.kind = Kind::Variant;
    cell.offset = variants_.size();
    variants_.push_back(value);
}

namespace {

QVariant fromText(const char* data, qsizetype length, FieldType type) {
    switch (type) {
    case FieldType::DateTime: {
        const QDateTime parsed = storageTextToDateTime(data, int(length));
        return parsed.isValid() ? QVariant(parsed) : QVariant(QString::fromUtf8(data, length));
    }
    case FieldType::Double:
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        // A number kept as text (Oracle converts such values implicitly) still reads as a number.
        const auto number = textToNumber(QString::fromUtf8(data, length).replace(u'.', u','));
        if (!number)
            return QString::fromUtf8(data, length);
        return type == FieldType::Double ? QVariant(*number) : QVariant(qRound64(*number));
    }
    case FieldType::Blob:
        return QByteArray(data, length);
    default:
        return QString::fromUtf8(data, length);
    }
}

QVariant fromNumber(double value, qint64 whole, bool isInteger, FieldType type) {
    switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
        return int(isInteger ? whole : qint64(value));
    case FieldType::Int64:
        return qlonglong(isInteger ? whole : qint64(value));
    case FieldType::String:
        return isInteger ? QString::number(whole) : QString::number(value, 'g', 17);
    default:
        return isInteger ? double(whole) : value;
    }
}

} // namespace

QVariant RowStore::value(int row, int column, FieldType type) const {
    const Cell& cell = cells_[size_t(row) * size_t(width_) + size_t(column)];
    switch (cell.kind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return fromNumber(0, cell.integer, true, type);
    case Kind::Real:
        return fromNumber(cell.real, 0, false, type);
    case Kind::Text:
        return fromText(bytes_.data() + cell.offset, qsizetype(cell.length), type);
    case Kind::Blob:
        return QByteArray(bytes_.data() + cell.offset, qsizetype(cell.length));
    case Kind::Variant:
        return variants_[size_t(cell.offset)];
    }
    return {};
}

void RowStore::setValue(int row, int column, const QVariant& value) {
    Cell& cell = cells_[size_t(row) * size_t(width_) + size_t(column)];
    if (isNull(value)) {
        cell = Cell{};
        return;
    }
    // A changed value keeps its own slot; the old bytes stay unused until the store resets.
    if (cell.kind == Kind::Variant) {
        variants_[size_t(cell.offset)] = value;
        return;
    }
    cell.kind = Kind::Variant;
    cell.offset = variants_.size();
    variants_.push_back(value);
}

void RowStore::appendRow(const std::vector<QVariant>& values) {
    beginRow();
    for (int column = 0; column < width_; ++column)
        variant(size_t(column) < values.size() ? values[size_t(column)] : QVariant());
}

void RowStore::eraseRow(int row) {
    const auto begin = cells_.begin() + std::ptrdiff_t(size_t(row) * size_t(width_));
    cells_.erase(begin, begin + width_);
    --rows_;
}

} // namespace erp::dataset
