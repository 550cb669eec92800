#include "dataset/RowStore.h"

#include "dataset/Errors.h"
#include "dataset/Value.h"

#include <algorithm>
#include <cstring>

namespace erp::dataset {

namespace {

// What an emptied store keeps for its next rows: enough for the thousands of rows a form
// reads again on every change of record, little enough that a closed dataset that read a
// large search holds no more than about 2 MiB of it.
constexpr size_t kKeptPieces = 24;                   // 24 × 4,096 values: 768 KiB of payloads
constexpr qsizetype kKeptBytes = qsizetype(1) << 20; // of texts

} // namespace

void RowStore::reset(int width) {
    width_ = width;
    rows_ = 0;
    kinds_.clear(kKeptPieces);
    payloads_.clear(kKeptPieces);
    bytes_.clear(kKeptBytes);
    variants_.clear();
}

void RowStore::releaseSpare() {
    kinds_.releaseSpare();
    payloads_.releaseSpare();
    bytes_.releaseSpare();
}

void RowStore::beginRow() {
    // Cells are appended as their values arrive: each is written once.
    ++rows_;
}

void RowStore::ByteBlocks::clear(qsizetype keptBytes) {
    large_.clear();
    size_t kept = 0;
    for (qsizetype bytes = 0; kept < blocks_.size() && bytes + blocks_[kept].capacity <= keptBytes; ++kept)
        bytes += blocks_[kept].capacity;
    blocks_.resize(kept);
    for (Block& block : blocks_)
        block.used = 0;
    inUse_ = 0;
}

void RowStore::ByteBlocks::releaseSpare() {
    blocks_.resize(inUse_);
}

void RowStore::ByteBlocks::nextBlock(qsizetype length) {
    if (inUse_ < blocks_.size() && blocks_[inUse_].capacity >= length) {
        ++inUse_; // a kept block
        return;
    }
    // Blocks double from 4 KiB, so that a dataset of a few rows holds a few bytes, up to 64 KiB:
    // below the size the C library maps from the system apart, so that the blocks a store gives
    // back serve the next one from the heap.
    blocks_.resize(inUse_); // kept blocks too small for this value go
    constexpr qsizetype kLargestBlock = std::min(qsizetype(64) << 10, kBlockLimit);
    const qsizetype last = blocks_.empty() ? 0 : blocks_.back().capacity;
    const qsizetype capacity = std::max(length, std::clamp(2 * last, qsizetype(4096), kLargestBlock));
    if (blocks_.size() >= (size_t(1) << (64 - kOffsetBits - kLengthBits)))
        throw DatabaseError(QStringLiteral("Dados demais para serem lidos de uma vez."));
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size_t(capacity)), capacity, 0});
    ++inUse_;
}

quint64 RowStore::ByteBlocks::storeLarge(const char* data, qsizetype length) {
    large_.push_back(Block{std::make_unique_for_overwrite<char[]>(size_t(length)), length, length});
    std::memcpy(large_.back().data.get(), data, size_t(length));
    return quint64(large_.size() - 1);
}

const char* RowStore::ByteBlocks::small(quint64 address, qsizetype& length) const {
    constexpr quint64 mask = (quint64(1) << kLengthBits) - 1;
    length = qsizetype(address & mask);
    if (length == 0)
        return "";
    const qsizetype offset = qsizetype((address >> kLengthBits) & ((quint64(1) << kOffsetBits) - 1));
    return blocks_[size_t(address >> (kOffsetBits + kLengthBits))].data.get() + offset;
}

const char* RowStore::ByteBlocks::large(quint64 address, qsizetype& length) const {
    const Block& block = large_[size_t(address)];
    length = block.used;
    return block.data.get();
}

void RowStore::variant(const QVariant& value) {
    if (isNull(value)) {
        push(Kind::Null, 0);
        return;
    }
    push(Kind::Variant, variants_.size());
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
    const size_t cell = cellAt(row, column);
    const quint64 payload = payloads_[cell];
    qsizetype length = 0;
    switch (kinds_[cell]) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return fromNumber(0, qint64(payload), true, type);
    case Kind::Real: {
        double real;
        std::memcpy(&real, &payload, sizeof real);
        return fromNumber(real, 0, false, type);
    }
    case Kind::Text: {
        const char* data = bytes_.small(payload, length);
        return fromText(data, length, type);
    }
    case Kind::ShortText: {
        char packed[sizeof(quint64)];
        std::memcpy(packed, &payload, sizeof packed);
        return fromText(packed + 1, qsizetype(static_cast<unsigned char>(packed[0])), type);
    }
    case Kind::LargeText: {
        const char* data = bytes_.large(payload, length);
        return fromText(data, length, type);
    }
    case Kind::Blob: {
        const char* data = bytes_.small(payload, length);
        return QByteArray(data, length);
    }
    case Kind::LargeBlob: {
        const char* data = bytes_.large(payload, length);
        return QByteArray(data, length);
    }
    case Kind::Variant:
        return variants_[size_t(payload)];
    }
    return {};
}

void RowStore::setValue(int row, int column, const QVariant& value) {
    const size_t cell = cellAt(row, column);
    if (isNull(value)) {
        kinds_[cell] = Kind::Null;
        payloads_[cell] = 0;
        return;
    }
    // A changed value keeps its own slot; the old bytes stay unused until the store resets.
    if (kinds_[cell] == Kind::Variant) {
        variants_[size_t(payloads_[cell])] = value;
        return;
    }
    kinds_[cell] = Kind::Variant;
    payloads_[cell] = variants_.size();
    variants_.push_back(value);
}

void RowStore::appendRow(const std::vector<QVariant>& values) {
    beginRow();
    for (int column = 0; column < width_; ++column)
        variant(size_t(column) < values.size() ? values[size_t(column)] : QVariant());
}

void RowStore::eraseRow(int row) {
    const size_t first = cellAt(row, 0);
    kinds_.erase(first, size_t(width_));
    payloads_.erase(first, size_t(width_));
    --rows_;
}

} // namespace erp::dataset
