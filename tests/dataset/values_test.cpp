/*
 * Checks the conversions between values and their texts: numbers with a decimal comma, numbers
 * laid out by a picture, dates in storage form, and declared column types turned into field types.
 * Most tests run a table of cases and print the failing one. Numbers and storage dates are also
 * converted back, since a value must survive the trip through its text.
 */
#include "dataset/FieldType.h"
#include "dataset/Value.h"

#include <gtest/gtest.h>

using namespace erp::dataset;

TEST(Values, NumbersBecomeShortestTextWithDecimalComma) {
    // Large and small values are written out in full, without an exponent: 1e-7 gives "0,0000001",
    // which must read back as the same double.
    const std::vector<std::pair<double, QString>> cases{
        {1.0, "1"}, {2.5, "2,5"}, {-0.125, "-0,125"}, {0.1, "0,1"}, {1e20, "100000000000000000000"},
        {1500.0, "1500"}, {0.0, "0"}, {123456.789, "123456,789"}, {1e-7, "0,0000001"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(numberToText(number), text) << number;
        ASSERT_TRUE(textToNumber(text).has_value()) << text.toStdString();
        EXPECT_EQ(*textToNumber(text), number) << text.toStdString();
    }
}

TEST(Values, TextThatIsNoNumberGivesNothing) {
    // A point is not taken as a decimal mark, nor is an exponent accepted. Blanks around a number
    // are allowed, though blanks alone are no number.
    for (const char* text : {"", "  ", "abc", "1.5", "1,2,3", "1e5", "-", "12a"})
        EXPECT_FALSE(textToNumber(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_EQ(*textToNumber(" -7 "), -7.0);
}

TEST(Values, PicturesFormatWithBrazilianSeparators) {
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // A second section after the semicolon lays out negative values. It is chosen by the value
    // before rounding, so -0.001 keeps its sign and gives "-0,00".
    const Case cases[]{
        {1234567.891, "###,###,##0.00", "1.234.567,89"}, {0.5, "###,###,##0.00", "0,50"},
        {-1500, "###,###,##0.00", "-1.500,00"},          {12.3456, ",0.000;-,0.000", "12,346"},
        {-12.3456, ",0.000;-,0.000", "-12,346"},         {1500, "#,0.00;-#,0.00", "1.500,00"},
        {-0.001, "#,0.00;-#,0.00", "-0,00"},             {7, "#,0;-#,0", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.picture), QString::fromUtf8(c.text)) << c.picture << " " << c.value;
}

// Halves round away from zero on the decimal value, as the database does: a double's binary
// approximation of 0,125 or 2,675 must not decide the last digit.
TEST(Values, PicturesRoundHalvesAwayFromZeroOnTheDecimalValue) {
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // Rounding may carry into a new group, as 999.995 becomes "1.000,00". In "0.0#" the last place
    // shows only when it is not zero: 0.1 gives "0,1" and 0.045 gives "0,05".
    const Case cases[]{
        {12.5, "#,0;-#,0", "13"},
        {-12.5, "#,0;-#,0", "-13"},
        {2.5, "#,0;-#,0", "3"},
        {0.5, "#,0;-#,0", "1"},
        {0.125, "#,0.00;-#,0.00", "0,13"},
        {0.625, "#,0.00;-#,0.00", "0,63"},
        {-0.625, "#,0.00;-#,0.00", "-0,63"},
        {2.675, "#,0.00;-#,0.00", "2,68"},  // the double is 2,67499999...
        {1.005, "#,0.00;-#,0.00", "1,01"},  // the double is 1,00499999...
        {0.285, "#,0.00;-#,0.00", "0,29"},  // the double is 0,28499999...
        {1.0049, "#,0.00;-#,0.00", "1,00"}, // below the half: down
        {999.995, "#,0.00;-#,0.00", "1.000,00"},
        {9999999.995, "#,0.00;-#,0.00", "10.000.000,00"},
        {-0.005, "#,0.00;-#,0.00", "-0,01"},
        {0.0449, "0.0#", "0,04"},
        {0.045, "0.0#", "0,05"},
        {0.1, "0.0#", "0,1"},
        {1234.5, ",0.000", "1.234,500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.picture), QString::fromUtf8(c.text)) << c.picture << " " << c.value;
}

TEST(Values, StorageDatesRoundTrip) {
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(dateTimeToStorageText(moment), "2024-03-05 14:07:09");
    EXPECT_EQ(storageTextToDateTime(QStringLiteral("2024-03-05 14:07:09")), moment);
    // A date without a time is read as midnight, while a 'T' between the two parts or a month 13
    // gives an invalid value.
    EXPECT_EQ(storageTextToDateTime(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(storageTextToDateTime(QStringLiteral("2024-03-05T14:07:09")).isValid());
    EXPECT_FALSE(storageTextToDateTime(QStringLiteral("2024-13-05 00:00:00")).isValid());
    // Text for display leaves out a time of midnight.
    EXPECT_EQ(valueToText(QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))), "05/03/2024");
}

TEST(Values, DeclaredTypesFollowTheMapRules) {
    // Whole numbers take a type by their digits, such as Int16 for 4 and Int32 for 8. With 10
    // digits, with decimals or with no precision they become Double.
    const std::vector<std::pair<QString, FieldType>> cases{
        {"NUMBER(15,2)", FieldType::Double}, {"NUMBER(1)", FieldType::Int8},   {"NUMBER(2,0)", FieldType::Int8},
        {"NUMBER(4)", FieldType::Int16},     {"NUMBER(8)", FieldType::Int32},  {"NUMBER(10)", FieldType::Double},
        {"NUMBER", FieldType::Double},       {"DATE", FieldType::DateTime},    {"VARCHAR2(30)", FieldType::String},
        {"CHAR(1)", FieldType::String},      {"BLOB", FieldType::Blob},        {"", FieldType::Unknown}};
    for (const auto& [declared, type] : cases)
        EXPECT_EQ(fieldTypeFromDeclaredType(declared), type) << declared.toStdString();
}
