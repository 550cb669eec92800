#include "dataset/RowStore.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace erp::dataset;

namespace {

// A text of `length` bytes that differs from row to row, so that a value read from the wrong
// place shows.
QByteArray textOf(int row, int length) {
    QByteArray text = QByteArray::number(row).leftJustified(length, char('a' + row % 26));
    text.truncate(length);
    return text;
}

} // namespace

// Enough rows that texts fill many blocks, with empty texts, nulls and a value longer than a
// block between them: every value reads back as it went in.
TEST(RowStore, ValuesReadBackAcrossBlocks) {
    constexpr int kRows = 20000;
    const QByteArray large(3 << 20, 'L');
    RowStore store;
    store.reset(5);
    for (int row = 0; row < kRows; ++row) {
        store.beginRow();
        store.putInteger(-qint64(row) * 1000003);
        store.putReal(row + 0.25);
        const QByteArray text = textOf(row, row % 200);
        store.putText(text.constData(), text.size());
        if (row == 7777)
            store.putBlob(large.constData(), large.size());
        else if (row % 3 == 0)
            store.putNull();
        else
            store.putBlob("\0x\0", 3);
        const QByteArray date = "2024-05-17 10:11:12";
        store.putText(date.constData(), date.size());
    }
    ASSERT_EQ(store.rowCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(store.value(row, 0, FieldType::Int64).toLongLong(), -qint64(row) * 1000003) << row;
        EXPECT_EQ(store.value(row, 1, FieldType::Double).toDouble(), row + 0.25) << row;
        EXPECT_EQ(store.value(row, 2, FieldType::String).toString(),
                  QString::fromLatin1(textOf(row, row % 200)))
            << row;
        const QVariant blob = store.value(row, 3, FieldType::Blob);
        if (row == 7777)
            EXPECT_EQ(blob.toByteArray(), large);
        else if (row % 3 == 0)
            EXPECT_TRUE(blob.isNull()) << row;
        else
            EXPECT_EQ(blob.toByteArray(), QByteArray("\0x\0", 3)) << row;
        EXPECT_EQ(store.value(row, 4, FieldType::DateTime).toDateTime(),
                  QDateTime(QDate(2024, 5, 17), QTime(10, 11, 12)))
            << row;
    }
}

// A large text between small ones keeps the small ones' block open, and reads as text.
TEST(RowStore, LargeTextBetweenSmallOnes) {
    const QByteArray large(2 << 20, 'x');
    RowStore store;
    store.reset(1);
    for (const QByteArray& text : {QByteArray("antes"), large, QByteArray("depois")}) {
        store.beginRow();
        store.putText(text.constData(), text.size());
    }
    EXPECT_EQ(store.value(0, 0, FieldType::String).toString(), "antes");
    EXPECT_EQ(store.value(1, 0, FieldType::String).toString().size(), large.size());
    EXPECT_EQ(store.value(2, 0, FieldType::String).toString(), "depois");
}

// Changed values, erased rows and rows appended as variants keep every other value in place.
TEST(RowStore, ChangesAndErasedRowsKeepTheOtherValues) {
    RowStore store;
    store.reset(2);
    for (int row = 0; row < 1000; ++row) {
        store.beginRow();
        store.putInteger(row);
        const QByteArray text = textOf(row, 12);
        store.putText(text.constData(), text.size());
    }
    store.setValue(10, 1, QStringLiteral("mudado"));
    store.setValue(10, 1, QStringLiteral("mudado de novo"));
    store.setValue(11, 0, QVariant());
    store.eraseRow(0);
    store.appendRow({QVariant(5000), QStringLiteral("nova")});

    ASSERT_EQ(store.rowCount(), 1000);
    EXPECT_EQ(store.value(0, 0, FieldType::Int32).toInt(), 1);
    EXPECT_EQ(store.value(9, 1, FieldType::String).toString(), "mudado de novo");
    EXPECT_TRUE(store.value(10, 0, FieldType::Int32).isNull());
    EXPECT_EQ(store.value(10, 1, FieldType::String).toString(), QString::fromLatin1(textOf(11, 12)));
    EXPECT_EQ(store.value(998, 1, FieldType::String).toString(), QString::fromLatin1(textOf(999, 12)));
    EXPECT_EQ(store.value(999, 0, FieldType::Int32).toInt(), 5000);
    EXPECT_EQ(store.value(999, 1, FieldType::String).toString(), "nova");
}

// A store emptied and filled again writes over the memory it kept: whatever the sizes of the
// fills before it (more rows, fewer, texts longer than the kept blocks), each fill reads back
// only its own values.
TEST(RowStore, FillsAfterAResetReadOnlyTheirOwnValues) {
    struct Fill {
        int rows;
        int textLength;
        bool releaseSpare;
    };
    const Fill fills[] = {{30000, 40, false}, {50, 3, false}, {600, 150000, false},
                          {30000, 90, true},  {0, 0, true},   {20000, 12, false}};
    RowStore store;
    int generation = 0;
    for (const Fill& fill : fills) {
        ++generation;
        store.reset(3);
        for (int row = 0; row < fill.rows; ++row) {
            store.beginRow();
            store.putInteger(generation * 1000000 + row);
            const QByteArray text = textOf(row + generation, row % 7 == 0 ? fill.textLength : 9);
            store.putText(text.constData(), text.size());
            store.putReal(generation + row / 8.0);
        }
        if (fill.releaseSpare)
            store.releaseSpare();
        ASSERT_EQ(store.rowCount(), fill.rows);
        for (int row = 0; row < fill.rows; ++row) {
            ASSERT_EQ(store.value(row, 0, FieldType::Int64).toLongLong(), generation * 1000000 + row);
            ASSERT_EQ(store.value(row, 1, FieldType::String).toString(),
                      QString::fromLatin1(textOf(row + generation, row % 7 == 0 ? fill.textLength : 9)))
                << "fill " << generation << ", row " << row;
            ASSERT_EQ(store.value(row, 2, FieldType::Double).toDouble(), generation + row / 8.0);
        }
    }
}
