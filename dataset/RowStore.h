#pragma once

#include "dataset/FieldType.h"

#include <QVariant>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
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

// The rows of a dataset, kept compact: one byte of kind and eight of payload per value,
// numbers inline, texts and blobs as UTF-8/bytes in blocks of their own. A value becomes a
// QVariant of its field's type only when someone reads it, which for a grid means the rows on
// screen. Everything grows in pieces that are never moved, so reading many rows never holds a
// growing buffer twice.
class RowStore : public CellSink {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Variant, LargeText, LargeBlob };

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

    void putNull() { push(Kind::Null, 0); }
    void putInteger(qint64 value) { push(Kind::Integer, quint64(value)); }
    void putReal(double value) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        push(Kind::Real, bits);
    }
    void putText(const char* utf8, qsizetype length) { putBytes(Kind::Text, utf8, length); }
    void putBlob(const char* bytes, qsizetype length) { putBytes(Kind::Blob, bytes, length); }

    QVariant value(int row, int column, FieldType type) const;
    void setValue(int row, int column, const QVariant& value);
    void appendRow(const std::vector<QVariant>& values);
    void eraseRow(int row);

private:
    // Bytes of texts and blobs, in blocks that double up to kBlockLimit. A small value lies
    // whole in one block, addressed by block, offset and length packed into the cell's payload;
    // a value too long for that packing gets a block of its own, numbered apart.
    class ByteBlocks {
    public:
        static constexpr int kLengthBits = 20;
        static constexpr int kOffsetBits = 20;
        static constexpr qsizetype kBlockLimit = qsizetype(1) << kOffsetBits;
        static constexpr qsizetype kSmallLimit = (qsizetype(1) << kLengthBits) - 1;

        void clear() {
            blocks_.clear();
            large_.clear();
        }
        quint64 storeSmall(const char* data, qsizetype length);
        quint64 storeLarge(const char* data, qsizetype length);
        const char* small(quint64 address, qsizetype& length) const;
        const char* large(quint64 address, qsizetype& length) const;

    private:
        struct Block {
            std::unique_ptr<char[]> data;
            qsizetype capacity = 0;
            qsizetype used = 0;
        };
        std::vector<Block> blocks_;
        std::vector<Block> large_;
    };

    void push(Kind kind, quint64 payload) {
        kinds_.push_back(kind);
        payloads_.push_back(payload);
    }
    void putBytes(Kind kind, const char* data, qsizetype length);
    size_t cellAt(int row, int column) const { return size_t(row) * size_t(width_) + size_t(column); }

    int width_ = 0;
    int rows_ = 0;
    std::deque<Kind> kinds_;
    std::deque<quint64> payloads_;
    ByteBlocks bytes_;
    std::vector<QVariant> variants_;
};

} // namespace erp::dataset
