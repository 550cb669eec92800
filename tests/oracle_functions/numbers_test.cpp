#include "tests/oracle_functions/OracleFunctionsDb.h"

namespace {

TEST(OracleRound, RoundsTheDecimalValueHalfAwayFromZero) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"round(10.005, 2)", "10.01"},
        {"round(2.675, 2)", "2.68"},
        {"round(1.15 * 3, 1)", "3.5"},
        {"round(9.995, 2)", "10.0"},
        {"round(-1.5)", "-2.0"},
        {"round(-2.5)", "-3.0"},
        {"round(0.5)", "1.0"},
        {"round(-0.004, 2)", "0.0"},
        {"round(2.5, 0.9)", "3.0"},
        {"round(1234.5678, -2)", "1200.0"},
        {"round(15, -1)", "20"},
        {"round(-15, -1)", "-20"},
        {"round(7, 2)", "7"},
        {"round('2.675', 2)", "2.68"},
        {"round('10')", "10"},
        // The unit value of an invoice item: 100.1 - 0.05 is 100.04999999999999 in binary.
        {"round((100.1 - 0.05) / decode(0, 0, 1, 0), 2)", "100.05"},
    });
}

TEST(OracleRound, NullsAndErrors) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"round(NULL)", "NULL"},
        {"round(1.5, NULL)", "NULL"},
        {"round('')", "NULL"},
        {"round('abc')", "error: ORA-01722: invalid number"},
    });
}

TEST(OracleTrunc, CutsNumbersTowardZero) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"trunc(2.99)", "2.0"},
        {"trunc(-2.99)", "-2.0"},
        {"trunc(1234.5678, 2)", "1234.56"},
        {"trunc(1234.5678, -2)", "1200.0"},
        {"trunc(0.29 * 100)", "29.0"},
        {"trunc(15)", "15"},
        {"trunc(-17, -1)", "-10"},
        {"trunc('12.7')", "12"},
        {"trunc(NULL)", "NULL"},
        {"trunc(1.5, NULL)", "NULL"},
        {"trunc('12x')", "error: ORA-01722: invalid number"},
    });
}

TEST(OracleToNumber, ReadsOracleNumberText) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_number(' 12 ')", "12"},
        {"to_number('-2.5')", "-2.5"},
        {"to_number('+.5')", "0.5"},
        {"to_number('007')", "7"},
        {"to_number('1e3')", "1000"},
        {"to_number(7)", "7"},
        {"to_number(2.5)", "2.5"},
        {"to_number(NULL)", "NULL"},
        {"to_number('')", "NULL"},
        {"to_number('   ')", "NULL"},
        {"to_number('12a')", "error: ORA-01722: invalid number"},
        {"to_number('1.2.3')", "error: ORA-01722: invalid number"},
        {"to_number('-')", "error: ORA-01722: invalid number"},
        {"to_number('1 2')", "error: ORA-01722: invalid number"},
    });
}

TEST(OracleToNumber, WithAModel) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_number('1,234.50', '9G999D99')", "1234.5"},
        {"to_number(' 12', '999')", "12"},
        {"to_number('12-', '99MI')", "-12"},
        {"to_number('12345', '999')", "error: ORA-01722: invalid number"},
        {"to_number('1.234', '9.99')", "error: ORA-01722: invalid number"},
        {"to_number('12', 'XX')", "error: ORA-01481: invalid number format model"},
    });
}

// The Oracle forms the engine names where it refuses SQLite's %, & and shifts.
TEST(OracleModBitandPower, KeepOraclesSignsAndZero) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"mod(7, 3)", "1"},
        {"mod(-7, 3)", "-1"},
        {"mod(7, -3)", "1"},
        {"mod(7, 0)", "7"},
        {"mod(7.5, 2)", "1.5"},
        {"mod(NULL, 2)", "NULL"},
        {"bitand(12, 10)", "8"},
        {"power(2, 10)", "1024"},
        {"power(4, 0.5)", "2"},
        {"power(-8, 0.5)", "error: ORA-01428: argument is out of range"},
    });
}

} // namespace
