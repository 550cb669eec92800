#pragma once

#include "dataset/FieldType.h"

#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace erp::dataset {

// A growing array of trivially copyable values in pieces that are never moved once full: the
// first piece doubles from a few values up to a whole piece, so that a dataset of a few rows
// holds a few bytes, and after that each piece holds 4,096 values. Reading a large result
// then never copies or holds twice what it read, and costs one allocation per 4,096 values.
template <class T> class PieceArray {
public:
    // Empties the array but keeps up to `keptPieces` of its pieces for the values that come
    // next: a dataset read again fills the memory it had instead of giving it back to the system
    // and faulting it in again page by page.
    void clear(size_t keptPieces) {
        size_ = 0;
        keepPieces(std::min(pieces_.size(), keptPieces));
    }
    // Gives back the pieces that hold no value.
    void releaseSpare() { keepPieces(std::min(pieces_.size(), (size_ + kPieceMask) >> kPieceBits)); }
    size_t size() const { return size_; }
    T& operator[](size_t index) { return pieces_[index >> kPieceBits][index & kPieceMask]; }
    const T& operator[](size_t index) const { return pieces_[index >> kPieceBits][index & kPieceMask]; }
    void push_back(T value) {
        if (size_ == capacity_)
            grow();
        (*this)[size_++] = value;
    }
    // Removes `count` values from `first` on, moving the later ones down.
    void erase(size_t first, size_t count) {
        for (size_t index = first; index + count < size_; ++index)
            (*this)[index] = (*this)[index + count];
        size_ -= count;
    }

private:
    static constexpr size_t kPieceBits = 12;
    static constexpr size_t kPieceSize = size_t(1) << kPieceBits;
    static constexpr size_t kPieceMask = kPieceSize - 1;

    void grow() {
        if (capacity_ >= kPieceSize || pieces_.empty()) {
            const size_t first = pieces_.empty() ? 64 : kPieceSize;
            pieces_.push_back(std::make_unique_for_overwrite<T[]>(first));
            capacity_ += first;
            if (pieces_.size() == 1)
                firstCapacity_ = first;
            return;
        }
        // The first piece is still growing: it alone moves, and never past one piece.
        const size_t grown = std::min(2 * capacity_, kPieceSize);
        auto piece = std::make_unique_for_overwrite<T[]>(grown);
        std::memcpy(piece.get(), pieces_.front().get(), size_ * sizeof(T));
        pieces_.front() = std::move(piece);
        capacity_ = firstCapacity_ = grown;
    }
    void keepPieces(size_t count) {
        pieces_.resize(count);
        // Only the first piece may be less than whole.
        capacity_ = count == 0 ? 0 : firstCapacity_ + (count - 1) * kPieceSize;
    }

    std::vector<std::unique_ptr<T[]>> pieces_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t firstCapacity_ = 0;
};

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
// numbers and texts of up to seven bytes inline, longer texts and blobs as UTF-8/bytes in blocks
// of their own. A value becomes a
// QVariant of its field's type only when someone reads it, which for a grid means the rows on
// screen. Everything grows in pieces that are never moved, so reading many rows never holds a
// growing buffer twice.
class RowStore : public CellSink {
    enum class Kind : std::uint8_t {
        Null,
        Integer,
        Real,
        Text,
        Blob,
        Variant,
        LargeText,
        LargeBlob,
        ShortText
    };

public:
    // Empties the store for rows of `width` values, keeping some of its memory for them (at
    // most about 2 MiB; see releaseSpare).
    void reset(int width);
    // Gives back the memory that the rows read since the last reset do not use.
    void releaseSpare();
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
    // Bytes of texts and blobs, in blocks that double up to 64 KiB. A small value lies
    // whole in one block, addressed by block, offset and length packed into the cell's payload;
    // a value too long for that packing gets a block of its own, numbered apart. Emptied, it
    // keeps its first blocks for the next values, as the piece arrays do.
    class ByteBlocks {
    public:
        static constexpr int kLengthBits = 20;
        static constexpr int kOffsetBits = 20;
        static constexpr qsizetype kBlockLimit = qsizetype(1) << kOffsetBits;
        static constexpr qsizetype kSmallLimit = (qsizetype(1) << kLengthBits) - 1;

        void clear(qsizetype keptBytes);
        void releaseSpare();
        quint64 storeSmall(const char* data, qsizetype length) {
            if (length == 0)
                return 0; // no block needed: small() reads a zero length as the empty value
            if (inUse_ == 0 || blocks_[inUse_ - 1].capacity - blocks_[inUse_ - 1].used < length)
                nextBlock(length);
            Block& block = blocks_[inUse_ - 1];
            std::memcpy(block.data.get() + block.used, data, size_t(length));
            const quint64 address = (quint64(inUse_ - 1) << (kOffsetBits + kLengthBits)) |
                                    (quint64(block.used) << kLengthBits) | quint64(length);
            block.used += length;
            return address;
        }
        quint64 storeLarge(const char* data, qsizetype length);
        const char* small(quint64 address, qsizetype& length) const;
        const char* large(quint64 address, qsizetype& length) const;

    private:
        struct Block {
            std::unique_ptr<char[]> data;
            qsizetype capacity = 0;
            qsizetype used = 0;
        };
        void nextBlock(qsizetype length);

        std::vector<Block> blocks_; // the first inUse_ hold values, the others wait for some
        size_t inUse_ = 0;
        std::vector<Block> large_;
    };

    void push(Kind kind, quint64 payload) {
        kinds_.push_back(kind);
        payloads_.push_back(payload);
    }
    // A text of a few bytes lies in the payload itself: its length in the first byte, its bytes
    // after it.
    static constexpr qsizetype kShortTextLimit = sizeof(quint64) - 1;
    void putBytes(Kind kind, const char* data, qsizetype length) {
        if (kind == Kind::Text && length <= kShortTextLimit) {
            unsigned char packed[sizeof(quint64)] = {static_cast<unsigned char>(length)};
            std::memcpy(packed + 1, data, size_t(length));
            quint64 payload;
            std::memcpy(&payload, packed, sizeof payload);
            push(Kind::ShortText, payload);
        } else if (length <= ByteBlocks::kSmallLimit) {
            push(kind, bytes_.storeSmall(data, length));
        } else {
            push(kind == Kind::Text ? Kind::LargeText : Kind::LargeBlob, bytes_.storeLarge(data, length));
        }
    }
    size_t cellAt(int row, int column) const { return size_t(row) * size_t(width_) + size_t(column); }

    int width_ = 0;
    int rows_ = 0;
    PieceArray<Kind> kinds_;
    PieceArray<quint64> payloads_;
    ByteBlocks bytes_;
    std::vector<QVariant> variants_;
};

} // namespace erp::dataset
