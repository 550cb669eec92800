#include "tests/oracle_functions/OracleFunctionsDb.h"

namespace {

TEST(OracleNullFunctions, NvlAndNvl2TreatTheEmptyStringAsNull) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"nvl(NULL, 0)", "0"},
        {"nvl(5, 0)", "5"},
        {"nvl('', 'x')", "'x'"},
        {"nvl(NULL, '')", "NULL"},
        {"nvl(2.5, 0)", "2.5"},
        {"nvl2(1, 'a', 'b')", "'a'"},
        {"nvl2(NULL, 'a', 'b')", "'b'"},
        {"nvl2('', 'a', 'b')", "'b'"},
    });
}

TEST(OracleDecode, MatchesInTheTypeOfTheFirstSearchValue) {
    OracleFunctionsDb db;
    expectAll(db, {
        // The quantity guard of the invoice item statements.
        {"decode(0, 0, 1, 0)", "1"},
        {"decode(3, 0, 1, 3)", "3"},
        {"decode(1.0, 1, 'one', 'other')", "'one'"},
        {"decode(0.1 + 0.2, 0.3, 'equal', 'different')", "'equal'"},
        {"decode('1', 1, 'number', 'other')", "'number'"},
        {"decode(1, '1.0', 'same text', 'other text')", "'other text'"},
        {"decode('a ', 'a', 'same', 'padded')", "'padded'"},
        {"decode(NULL, NULL, 'null', 'other')", "'null'"},
        {"decode('', NULL, 'null', 'other')", "'null'"},
        {"decode(NULL, 1, 'one', 'other')", "'other'"},
        {"decode('X', 'A', 'ABERTA')", "NULL"},
    });
}

TEST(OracleDecode, NestedSituationText) {
    OracleFunctionsDb db;
    const auto situation = [&](const char* closedOn, const char* situation) {
        return db.eval(std::string("decode(") + closedOn + ", NULL, decode(" + situation +
                       ", 'A', 'ABERTA', 'C', 'CANCELADA', 'OUTRA'), 'BAIXADA')");
    };
    EXPECT_EQ(situation("NULL", "'A'"), "'ABERTA'");
    EXPECT_EQ(situation("NULL", "'C'"), "'CANCELADA'");
    EXPECT_EQ(situation("NULL", "'Z'"), "'OUTRA'");
    EXPECT_EQ(situation("'2024-03-05 00:00:00'", "'A'"), "'BAIXADA'");
}

TEST(OracleDecode, Errors) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"decode('A', 1, 'x')", "error: ORA-01722: invalid number"},
        {"decode(1, 2)", "error: ORA-00938: not enough arguments for function"},
    });
}

TEST(OracleGreatestLeast, CompareInTheTypeOfTheFirstArgument) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"greatest(1, 2.5, 2)", "2.5"},
        {"greatest(10, 9)", "10"},
        {"greatest('10', 9)", "'9'"},
        {"least(3, '2', 10)", "2"},
        {"greatest('b', 'abc')", "'b'"},
        {"greatest('Ação', 'Acao')", "'Ação'"},
        {"least('2024-01-05 00:00:00', '2023-12-31 10:00:00')", "'2023-12-31 10:00:00'"},
        {"greatest(1, NULL, 3)", "NULL"},
        {"least(1, '')", "NULL"},
        {"greatest(1, 'a')", "error: ORA-01722: invalid number"},
    });
}

} // namespace
