#include "dataset/FieldType.h"
#include "ui/Colors.h"
#include "ui/Formats.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace erp::ui;
using erp::dataset::FieldType;

TEST(Formats, ValuesShowThroughTheirPicturesWithBrazilianSeparators) {
    struct Case {
        QVariant value;
        FieldType type;
        QString picture;
        QString shown;
    };
    const QDateTime evening(QDate(2024, 3, 5), QTime(18, 30, 15));
    const std::vector<Case> cases = {
        {1234567.891, FieldType::Double, "###,###,##0.00", "1.234.567,89"},
        {-2.5, FieldType::Double, ",0.000;-,0.000", "-2,500"},
        {2.5, FieldType::Double, "", "2,5"},
        {QVariant(), FieldType::Double, ",0.00", ""},
        {evening, FieldType::DateTime, "dd/mm/yyyy", "05/03/2024"},
        {evening, FieldType::DateTime, "dd/mm/yyyy hh:nn", "05/03/2024 18:30"},
        {evening, FieldType::DateTime, "", "05/03/2024 18:30:15"},
        {QString("ABC"), FieldType::String, ",0.00", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(displayText(c.value, c.type, c.picture), c.shown);
    }
    EXPECT_EQ(formatDate(QDate(2024, 12, 1)), "01/12/2024");
    EXPECT_EQ(brazilianLocale().decimalPoint(), ",");
}

TEST(Colors, StoredColoursAreBlueGreenRed) {
    EXPECT_EQ(colorFromBgr(12895487), QColor(0xFF, 0xC4, 0xC4));
    EXPECT_EQ(colorFromBgr(16053492), QColor(0xF4, 0xF4, 0xF4));
    EXPECT_EQ(bgrFromColor(QColor(0xFE, 0xE7, 0x89)), 9037822u);
}
