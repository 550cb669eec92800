#pragma once

#include "dataset/FieldType.h"

#include <QVariant>
#include <cstdint>
#include <vector>

namespace erp::dataset {

// Receives one value of a result row in its raw form, so that rows can be stored without
// building a QVariant (or a QString, or a QDateTime) for every value read.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void null() = 0;
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    virtual void text(const char* utf8, qsizetype length) = 0;
    virtual void blob(const char* bytes, qsizetype length) = 0;
    virtual void variant(const QVariant& value) = 0;
};

// The rows of a dataset, kept compact: numbers inline, texts and blobs as UTF-8/bytes in one
// buffer. A value becomes a QVariant of its field's type only when someone reads it, which
// for a grid means the rows on screen.
class RowStore : public CellSink {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Variant };

public:
    void reset(int width);
    int width() const { return width_; }
    int rowCount() const { return rows_; }

    // Appending: beginRow, then one value per column in order, through the sink calls or,
    // without a virtual call per value, through the put* functions.
    void beginRow();
    void null() override { putNull(); }
    void integer(qint64 value) override { putInteger(value); }
    void real(double value) override { putReal(value); }
    void text(const char* utf8, qsizetype length) override { putBytes(Kind::Text, utf8, length); }
    void blob(const char* bytes, qsizetype length) override { putBytes(Kind::Blob, bytes, length); }
    void variant(const QVariant& value) override;

    void putNull() { next() = Cell{}; }
    void putInteger(qint64 value) {
        Cell& cell = next();
        cell.kind = Kind::Integer;
        cell.integer = value;
    }
    void putReal(double value) {
        Cell& cell = next();
        cell.kind = Kind::Real;
        cell.real = value;
    }
    void putText(const char* utf8, qsizetype length) { putBytes(Kind::Text, utf8, length); }
    void putBlob(const char* bytes, qsizetype length) { putBytes(Kind::Blob, bytes, length); }

    QVariant value(int row, int column, FieldType type) const;
    void setValue(int row, int column, const QVariant& value);
    void appendRow(const std::vector<QVariant>& values);
    void eraseRow(int row);

private:
    struct Cell {
        Kind kind = Kind::Null;
        std::uint32_t length = 0;
        union {
            qint64 integer = 0;
            double real;
            quint64 offset; // into bytes_, or into variants_ for Variant
        };
    };

    Cell& next() { return cells_.emplace_back(); }
    void putBytes(Kind kind, const char* data, qsizetype length) {
        Cell& cell = next();
        cell.kind = kind;
        cell.offset = bytes_.size();
        cell.length = store(data, length);
    }
    std::uint32_t store(const char* data, qsizetype length);

    int width_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
    std::vector<char> bytes_;
    std::vector<QVariant> variants_;
};

} // namespace erp::dataset
