#include "tests/ui/UiTestSupport.h"
#include "ui/ExportFormats.h"

#include <gtest/gtest.h>

using namespace erp::ui;

TEST(ExportFormats, NumberPicturesBecomeSpreadsheetFormats) {
    const struct {
        const char* picture;
        const char* format;
    } cases[] = {
        {"###,###,##0.00", "#,##0.00"},               // amounts
        {",0.000;-,0.000", "#,##0.000;\\-#,##0.000"}, // quantities, with their negative section
        {"0.00%", "0.00\\%"},                         // a literal '%' must not scale the value
        {"000", "000"},                               // leading zeros kept
        {"#,##0.0#", "#,##0.0#"},                     // optional decimals
        {"R$ ,0.00", "\\R\\$\\ #,##0.00"},            // literal prefix
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheetNumberFormat(c.picture), c.format) << c.picture;
}

TEST(ExportFormats, DatePicturesNameTheirMinutesAsTheSpreadsheetDoes) {
    EXPECT_TRUE(isDatePicture("dd/mm/yyyy"));
    EXPECT_TRUE(isDatePicture("hh:nn"));
    EXPECT_FALSE(isDatePicture("###,##0.00"));
    EXPECT_FALSE(isDatePicture("0 dias"));
    EXPECT_EQ(spreadsheetDateFormat("dd/mm/yyyy hh:nn:ss"), "dd/mm/yyyy hh:mm:ss");
}

TEST(ExportFormats, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"Aços Paraná", "Aços Paraná"},
        {"a;b", "\"a;b\""},
        {"diz \"sim\"", "\"diz \"\"sim\"\"\""},
        {"linha 1\nlinha 2", "\"linha 1\nlinha 2\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""}, // never run as a formula
        {"+55 11", "'+55 11"},
        {"-", "'-"},
        {"@soma", "'@soma"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvText(QString::fromUtf8(c.text)), QString::fromUtf8(c.field)) << c.text;
}

TEST(ExportFormats, CsvNumbersUseTheDecimalCommaWithoutGrouping) {
    EXPECT_EQ(csvNumber(1234567.891, "###,###,##0.00"), "1234567,89");
    EXPECT_EQ(csvNumber(-2.25, ",0.000;-,0.000"), "-2,250");
    EXPECT_EQ(csvNumber(2.5, ""), "2,5");
    EXPECT_EQ(csvNumber(100, ""), "100");
}
