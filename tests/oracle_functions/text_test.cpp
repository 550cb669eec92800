#include "tests/oracle_functions/OracleFunctionsDb.h"

namespace {

TEST(OraclePadding, CountsCharactersAndCutsLongerText) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"lpad('7', 3, '0')", "'007'"},
        {"lpad('Ação', 6)", "'  Ação'"},
        {"rpad('Ação', 6, '.')", "'Ação..'"},
        {"lpad('ab', 7, 'xy')", "'xyxyxab'"},
        {"lpad('çç', 3, 'é')", "'éçç'"},
        {"lpad('abcdef', 3)", "'abc'"},
        {"rpad('abcdef', 3)", "'abc'"},
        {"lpad('Ação', 2)", "'Aç'"},
        {"lpad(5, 3, '0')", "'005'"},
        {"lpad(2.5, 5)", "'  2.5'"},
        {"lpad('ab', 0)", "NULL"},
        {"lpad('ab', -1)", "NULL"},
        {"lpad(NULL, 3)", "NULL"},
        {"lpad('ab', 3, NULL)", "NULL"},
        {"rpad('', 3, 'x')", "NULL"},
    });
}

TEST(OracleSubstr, FollowsOraclePositions) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"substr('Ação Ltda', 0, 3)", "'Açã'"},
        {"substr('abcdef', 1, 3)", "'abc'"},
        {"substr('abcdef', 2)", "'bcdef'"},
        {"substr('abcdef', -2)", "'ef'"},
        {"substr('abcdef', -3, 2)", "'de'"},
        {"substr('abcdef', -6)", "'abcdef'"},
        {"substr('abcdef', -7)", "NULL"},
        {"substr('abcdef', 7)", "NULL"},
        {"substr('abcdef', 2, 0)", "NULL"},
        {"substr('abcdef', 2, -1)", "NULL"},
        {"substr('abc', 2, 100)", "'bc'"},
        {"substr('abcdef', 1.9, 2.9)", "'ab'"},
        {"substr(12345, 2, 3)", "'234'"},
        {"substr(NULL, 1)", "NULL"},
        {"substr('abc', NULL)", "NULL"},
        {"substr('abc', 'x')", "error: ORA-01722: invalid number"},
    });
}

TEST(OracleSubstr, FirstThirtyCharactersOfAName) {
    OracleFunctionsDb db;
    EXPECT_EQ(db.eval("substr('Parafuso sextavado de aço inox M8 x 40 mm', 0, 30)"),
              "'Parafuso sextavado de aço inox'");
}

TEST(OracleInstr, FindsOccurrencesForwardAndBackward) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"instr('abcabc', 'bc')", "2"},
        {"instr('abcabc', 'bc', 3)", "5"},
        {"instr('abcabc', 'bc', 1, 2)", "5"},
        {"instr('abcabc', 'bc', -1)", "5"},
        {"instr('abcabc', 'bc', -3)", "2"},
        {"instr('abcabc', 'bc', -1, 2)", "2"},
        {"instr('aaa', 'aa', 1, 2)", "2"},
        {"instr('Ação', 'o')", "4"},
        {"instr('abc', 'x')", "0"},
        {"instr('abc', 'b', 0)", "0"},
        {"instr('abc', 'b', 9)", "0"},
        {"instr('abc', NULL)", "NULL"},
        {"instr('abc', '')", "NULL"},
        {"instr('abc', 'b', 1, 0)", "error: ORA-01428: argument '0' is out of range"},
    });
}

TEST(OracleConcat, TreatsNullAsEmptyAndWritesNumbersAsOracle) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"ora_concat('a', NULL, 'b')", "'ab'"},
        {"ora_concat(10, '-', 2.5)", "'10-2.5'"},
        {"ora_concat(1500.0, ' kg')", "'1500 kg'"},
        {"ora_concat('R$ ', 0.5)", "'R$ .5'"},
        {"ora_concat(1e20)", "'100000000000000000000'"},
        {"ora_concat('Ação', ' ', 'Ltda')", "'Ação Ltda'"},
        {"ora_concat('    ', 'item')", "'    item'"},
        {"ora_concat(NULL, '')", "NULL"},
        {"ora_concat()", "NULL"},
    });
}

TEST(OracleTextEdits, TrimsReplaceAndCase) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"ltrim('  ab  ')", "'ab  '"},
        {"rtrim('  ab  ')", "'  ab'"},
        {"trim('  ab  ')", "'ab'"},
        {"ltrim('   ')", "NULL"},
        {"ltrim('xxaxx', 'x')", "'axx'"},
        {"rtrim('ab¢¢', '¢')", "'ab'"},
        {"ltrim(0.5)", "'.5'"},
        {"ltrim(NULL)", "NULL"},
        {"replace('2.50', '.', ',')", "'2,50'"},
        {"replace('abc', 'b', NULL)", "'ac'"},
        {"replace('abc', 'b')", "'ac'"},
        {"replace('abc', NULL, 'x')", "'abc'"},
        {"replace('aaa', 'a')", "NULL"},
        {"replace(NULL, 'a', 'b')", "NULL"},
        {"upper('ação')", "'AÇÃO'"},
        {"lower('AÇÃO')", "'ação'"},
        {"upper(NULL)", "NULL"},
    });
}

} // namespace
