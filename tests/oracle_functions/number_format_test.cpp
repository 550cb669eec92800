#include "tests/oracle_functions/OracleFunctionsDb.h"

namespace {

TEST(OracleToCharNumber, PadsToTheModelPlusTheSignPosition) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char(7, '09')", "' 07'"},
        {"to_char(12, '09')", "' 12'"},
        {"to_char(-7, '09')", "'-07'"},
        {"to_char(2.5, '990.00')", "'   2.50'"},
        {"to_char(-2.5, '990.00')", "'  -2.50'"},
        {"to_char(2.675, '990.00')", "'   2.68'"},
        {"to_char(1234.5, '9G999D99')", "' 1,234.50'"},
        {"to_char(1234.5, '9,999.99')", "' 1,234.50'"},
        {"to_char(1234567, '9,999,999')", "' 1,234,567'"},
        {"to_char(12, '9,999')", "'    12'"},
        {"to_char(0, '99.99')", "'  0.00'"},
        {"to_char(0.1, '99.99')", "'   .10'"},
        {"to_char(-0.2, '99.99')", "'  -.20'"},
        {"to_char(0, '9999')", "'    0'"},
        {"to_char(0.5, '90.99')", "'  0.50'"},
        {"to_char(2.5, '9')", "' 3'"},
        // Oracle keeps the sign of a small negative value that rounds to zero.
        {"to_char(-0.001, '990.00')", "'  -0.00'"},
        {"to_char('15', '000')", "' 015'"},
        {"to_char(2.5, 'fm990.00')", "'2.50'"},
    });
}

TEST(OracleToCharNumber, FillModeAndSignElements) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char(7, 'FM09')", "'07'"},
        {"to_char(2.5, 'FM999.99')", "'2.5'"},
        {"to_char(2, 'FM999.99')", "'2.'"},
        {"to_char(123, 'FM999.009')", "'123.00'"},
        {"to_char(0.5, 'FM999.99')", "'.5'"},
        {"to_char(0, 'FM999.99')", "'0.'"},
        {"to_char(-2.5, 'FM990.00')", "'-2.50'"},
        {"to_char(7, 'S09')", "'+07'"},
        {"to_char(-7, 'S09')", "'-07'"},
        {"to_char(7, '09S')", "'07+'"},
        {"to_char(7, '09MI')", "'07 '"},
        {"to_char(-7, '09MI')", "'07-'"},
        {"to_char(7, 'FM09MI')", "'07'"},
        {"to_char(2.5, 'S990.00')", "'  +2.50'"},
    });
}

TEST(OracleToCharNumber, TooWideForTheModelGivesHashes) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char(123, '99')", "'###'"},
        {"to_char(999.996, '990.00')", "'#######'"},
        {"to_char(1.5, '.99')", "'####'"},
        {"to_char(-100, '99')", "'###'"},
    });
}

TEST(OracleToCharNumber, Errors) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char(1, '99X')", "error: ORA-01481: invalid number format model"},
        {"to_char(1, '9.9.9')", "error: ORA-01481: invalid number format model"},
        {"to_char(1, ',99')", "error: ORA-01481: invalid number format model"},
        {"to_char(1, '9.9,9')", "error: ORA-01481: invalid number format model"},
        {"to_char(1, 'FM')", "error: ORA-01481: invalid number format model"},
        {"to_char('abc', '990')", "error: ORA-01722: invalid number"},
        {"to_char(7, NULL)", "NULL"},
        {"to_char(NULL, '99')", "NULL"},
    });
}

TEST(OracleToCharNumber, WithoutAModelGivesTheShortestText) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char(2.5)", "'2.5'"},
        {"to_char(10)", "'10'"},
        {"to_char(1500.0)", "'1500'"},
        {"to_char(0.125)", "'.125'"},
        {"to_char(-0.5)", "'-.5'"},
        {"to_char(0.1 + 0.2)", "'.3'"},
        {"to_char(1e20)", "'100000000000000000000'"},
        {"to_char(1.5e-7)", "'.00000015'"},
        {"to_char(-9223372036854775808)", "'-9223372036854775808'"},
        {"to_char('abc')", "'abc'"},
        {"to_char(NULL)", "NULL"},
    });
}

// The product's own expressions, with || as the statement rewriter writes it.
TEST(OracleToCharNumber, ProductExpressions) {
    OracleFunctionsDb db;
    const auto tolerance = [&](const char* value) {
        return db.eval(std::string("lpad(ora_concat(replace(to_char(nvl(") + value +
                       ", 0), '990.00'), '.', ','), '%'), 9, ' ')");
    };
    EXPECT_EQ(tolerance("2.5"), "'    2,50%'");
    EXPECT_EQ(tolerance("NULL"), "'    0,00%'");
    EXPECT_EQ(tolerance("100"), "'  100,00%'");
    EXPECT_EQ(db.eval("ora_concat('(', to_char(7, '09'), ') ', 'ACME Ltda')"), "'( 07) ACME Ltda'");
    EXPECT_EQ(db.eval("ltrim(to_char(to_number('1'), '000'))"), "'001'");
    EXPECT_EQ(db.eval("ltrim(to_char(to_number(' 12 '), 'FM000'))"), "'012'");
}

} // namespace
