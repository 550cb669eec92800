#include "tests/oracle_functions/OracleFunctionsDb.h"

namespace {

TEST(OracleTruncDate, CutsToTheUnit) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"trunc('2024-03-15 13:45:10')", "'2024-03-15 00:00:00'"},
        {"trunc('2024-03-15')", "'2024-03-15 00:00:00'"},
        {"trunc('2024-03-15T13:45:10.250')", "'2024-03-15 00:00:00'"},
        {"trunc('2024-03-15 13:45:10', 'DD')", "'2024-03-15 00:00:00'"},
        {"trunc('2024-03-15 13:45:10', 'mm')", "'2024-03-01 00:00:00'"},
        {"trunc('2024-03-15 13:45:10', 'YYYY')", "'2024-01-01 00:00:00'"},
        {"trunc('2024-08-15 13:45:10', 'Q')", "'2024-07-01 00:00:00'"},
        {"trunc('2024-03-15 13:45:10', 'HH24')", "'2024-03-15 13:00:00'"},
        {"trunc('2024-03-15 13:45:10', 'MI')", "'2024-03-15 13:45:00'"},
        {"trunc('2024-03-15 13:45:10', 'XX')", "error: ORA-01899: bad precision specifier"},
        {"trunc('2024-03-15 13:45:10', NULL)", "NULL"},
        // Not a real date, so it is read as a number.
        {"trunc('2024-02-30 10:00:00')", "error: ORA-01722: invalid number"},
    });
}

TEST(OracleToCharDate, FormatsTheDateElements) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_char('2024-03-05 14:07:09', 'DD/MM/YYYY')", "'05/03/2024'"},
        {"to_char('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')", "'2024-03-05 14:07:09'"},
        {"to_char('2024-03-05 14:07:09', 'dd.mm.yy hh:mi AM')", "'05.03.24 02:07 PM'"},
        {"to_char('2024-03-05 00:07:09', 'HH12:MI am')", "'12:07 am'"},
        {"to_char('2024-03-05 14:07:09', 'FMDD/MM/YYYY')", "'5/3/2024'"},
        {"to_char('2024-03-05 14:07:09', '\"Dia\" DD, \"às\" HH24:MI')", "'Dia 05, às 14:07'"},
        {"to_char('2024-03-05', 'DD/MM/YYYY HH24:MI')", "'05/03/2024 00:00'"},
        {"to_char('2024-03-05 14:07:09')", "'2024-03-05 14:07:09'"},
        {"to_char('2024-03-05', 'DD/MON/YYYY')", "error: ORA-01821: date format not recognized"},
        {"to_char('2024-03-05', 'DD \"open')", "error: ORA-01821: date format not recognized"},
    });
}

TEST(OracleToDate, ReadsTextWithAModel) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_date('05/03/2024', 'DD/MM/YYYY')", "'2024-03-05 00:00:00'"},
        {"to_date('5/3/2024 9:07', 'DD/MM/YYYY HH24:MI')", "'2024-03-05 09:07:00'"},
        {"to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')", "'2024-03-05 14:07:09'"},
        {"to_date('2024-03-05', 'YYYY-MM-DD HH24:MI:SS')", "'2024-03-05 00:00:00'"},
        {"to_date('05.03.2024', 'DD/MM/YYYY')", "'2024-03-05 00:00:00'"},
        {"to_date(' 05 / 03 / 2024 ', 'DD/MM/YYYY')", "'2024-03-05 00:00:00'"},
        {"to_date('20240305', 'YYYYMMDD')", "'2024-03-05 00:00:00'"},
        {"to_date('02:07 pm 05/03/2024', 'HH:MI AM DD/MM/YYYY')", "'2024-03-05 14:07:00'"},
        {"to_date('12:30 AM 05/03/2024', 'HH12:MI AM DD/MM/YYYY')", "'2024-03-05 00:30:00'"},
        {"to_date('05-03-24', 'DD-MM-RR')", "'2024-03-05 00:00:00'"},
        {"to_date('05-03-98', 'DD-MM-RR')", "'1998-03-05 00:00:00'"},
        {"to_date('2024-03-05 10:00:00')", "'2024-03-05 10:00:00'"},
        {"to_date(NULL, 'DD/MM/YYYY')", "NULL"},
    });
}

TEST(OracleToDate, MissingYearIsTheCurrentOne) {
    OracleFunctionsDb db;
    EXPECT_EQ(db.eval("substr(to_date('05/03', 'DD/MM'), 1, 4) = strftime('%Y', 'now', 'localtime')"), "1");
}

TEST(OracleToDate, Errors) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"to_date('31/02/2024', 'DD/MM/YYYY')", "error: ORA-01839: date not valid for month specified"},
        {"to_date('05/13/2024', 'DD/MM/YYYY')", "error: ORA-01843: not a valid month"},
        {"to_date('32/01/2024', 'DD/MM/YYYY')",
         "error: ORA-01847: day of month must be between 1 and last day of month"},
        {"to_date('05/03/2024 10', 'DD/MM/YYYY')",
         "error: ORA-01830: date format picture ends before converting entire input string"},
        {"to_date('ab/03/2024', 'DD/MM/YYYY')",
         "error: ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"to_date('25:00', 'HH24:MI')", "error: ORA-01850: hour must be between 0 and 23"},
        {"to_date('10:60', 'HH24:MI')", "error: ORA-01851: minutes must be between 0 and 59"},
        {"to_date('05x03', 'DD\"y\"MM')", "error: ORA-01861: literal does not match format string"},
        {"to_date('05/03/2024')", "error: ORA-01861: literal does not match format string"},
    });
}

TEST(OracleMonths, AddMonthsAndLastDay) {
    OracleFunctionsDb db;
    expectAll(db, {
        {"add_months('2024-01-31 10:00:00', 1)", "'2024-02-29 10:00:00'"},
        {"add_months('2024-02-29', 12)", "'2025-02-28 00:00:00'"},
        {"add_months('2024-02-29', 1)", "'2024-03-31 00:00:00'"},
        {"add_months('2024-03-15', -3)", "'2023-12-15 00:00:00'"},
        {"add_months('2024-01-15', 1.7)", "'2024-02-15 00:00:00'"},
        {"add_months(NULL, 1)", "NULL"},
        {"add_months('x', 1)", "error: ORA-01861: literal does not match format string"},
        {"add_months(5, 1)", "error: ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"add_months('9999-12-01', 1)",
         "error: ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"last_day('2024-02-10 08:30:00')", "'2024-02-29 08:30:00'"},
        {"last_day('2023-02-10')", "'2023-02-28 00:00:00'"},
        {"last_day('2024-12-31')", "'2024-12-31 00:00:00'"},
    });
}

TEST(OracleSysdate, IsTheLocalTimeInWholeSeconds) {
    OracleFunctionsDb db;
    const std::string now = db.eval("ora_sysdate()");
    EXPECT_EQ(db.eval("ora_sysdate() GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"),
              "1");
    EXPECT_EQ(db.eval("abs(julianday(ora_sysdate()) - julianday('now', 'localtime')) * 86400 < 5"), "1") << now;
}

} // namespace
