// Oracle's operators keep Oracle's meaning on the embedded engine, or the statement is refused:
// never a result Oracle would not give.

#include "dataset/Connection.h"
#include "dataset/Engine.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "tests/support/db/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace erp;
using erp::test::TestDatabase;

namespace {

// One invoice whose columns cover the three types: DATA_EMISSAO and DATA_ENTRADA are DATE,
// NOTA_ENTRADA and VALOR_TOTAL NUMBER, SERIE and ESPECIE VARCHAR2 (one a number as text).
class OracleOperators : public ::testing::Test {
protected:
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    dataset::Connection connection;

    void SetUp() override {
        db.exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL)"
                " VALUES (1, 1, 10, 1, '010', 'NF', TO_DATE('01/03/2024', 'DD/MM/YYYY'),"
                " TO_DATE('03/03/2024 12:00', 'DD/MM/YYYY HH24:MI'), 100)");
        db.connect(connection);
    }

    // The value of `expression` on the invoice as the engine gives it (SQLite's text of it), or
    // the error.
    std::string eval(const char* expression) {
        const QString sql =
            QStringLiteral("SELECT %1 x FROM VELDO_MAT.nota_entrada ne WHERE ne.sequencial_nota_entrada = 1")
                .arg(QString::fromUtf8(expression));
        try {
            const auto statement = connection.engine().prepare(sql);
            statement->execute();
            if (!statement->next())
                return "no row";
            const QVariant value = statement->value(0, dataset::FieldType::Unknown);
            return value.isNull() ? "NULL" : value.toString().toStdString();
        } catch (const dataset::DatabaseError& error) {
            return error.message().toStdString();
        }
    }
};

} // namespace

TEST_F(OracleOperators, EachExpressionGivesOraclesResultOrOraclesError) {
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        // A date plus or minus a number of days; fractions are hours and minutes.
        {"ne.data_emissao + 1", "2024-03-02 00:00:00"},
        {"ne.data_emissao - 30", "2024-01-31 00:00:00"},
        {"1 + ne.data_emissao", "2024-03-02 00:00:00"},
        {"ne.data_emissao + 1.5", "2024-03-02 12:00:00"},
        {"ne.data_emissao + 1/24 + 30/1440", "2024-03-01 01:30:00"},
        {"to_date('28/02/2024', 'DD/MM/YYYY') + 1", "2024-02-29 00:00:00"},
        {"add_months(ne.data_emissao, 1) - 1", "2024-03-31 00:00:00"},
        // A date minus a date: days, with the hours as a fraction.
        {"ne.data_entrada - ne.data_emissao", "2.5"},
        {"trunc(ne.data_entrada) - ne.data_emissao", "2"},
        {"(trunc(sysdate) + 3) - trunc(sysdate)", "3"},
        {"ne.data_emissao - ne.data_entrada + 1", "-1.5"},
        // A date compared with a computed date.
        {"case when ne.data_emissao > sysdate + 3650 then 'depois' else 'antes' end", "antes"},
        {"case when ne.data_emissao < sysdate - 30 then 'antes' else 'depois' end", "antes"},
        {"case when ne.data_entrada between ne.data_emissao + 2 and ne.data_emissao + 3 then 'sim' end",
         "sim"},
        // Division is decimal, and by zero an error.
        {"ne.nota_entrada / 4", "2.5"},
        {"1/0", "ORA-01476: divisor is equal to zero"},
        {"ne.valor_total / (ne.nota_entrada - 10)", "ORA-01476: divisor is equal to zero"},
        // A number and a text compare, add and multiply as numbers.
        {"case when 10 < '9' then 'sim' else 'não' end", "não"},
        {"case when ne.serie = 10 then 'sim' else 'não' end", "sim"},
        {"case when ne.nota_entrada >= '9' then 'sim' else 'não' end", "sim"},
        {"case when ne.especie = 10 then 'sim' else 'não' end", "ORA-01722: invalid number"},
        {"case when ne.nota_entrada < 'x' then 'sim' else 'não' end", "ORA-01722: invalid number"},
        {"'5' + 1", "6"},
        {"'abc' + 1", "ORA-01722: invalid number"},
        {"ne.especie - 1", "ORA-01722: invalid number"},
        {"'abc' * 2", "ORA-01722: invalid number"},
        // What Oracle refuses for dates.
        {"ne.data_emissao + ne.data_entrada", "ORA-00975: date + date not allowed"},
        {"1 - ne.data_emissao", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"ne.data_emissao * 2", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"case when ne.data_emissao = 5 then 1 end",
         "ORA-00932: inconsistent datatypes: expected DATE got NUMBER (line 1, column 34)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

// A parameter's type is known only from its value: a date bound as a date still adds days.
TEST_F(OracleOperators, AParameterBoundAsADateAddsDays) {
    dataset::Query query(connection);
    query.setSql(QStringLiteral("SELECT :d + 1 x, :d - ne.data_emissao y FROM VELDO_MAT.nota_entrada ne"));
    query.paramByName(QStringLiteral("d")).setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(6, 0)));
    query.open();
    EXPECT_EQ(query.field(0).value().toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(6, 0)));
    EXPECT_EQ(query.field(1).value().toDouble(), 4.25);
}

TEST_F(OracleOperators, APseudoColumnAloneIsHeadedByItsName) {
    const auto statement =
        connection.engine().prepare(QStringLiteral("SELECT USER, sysdate, user u FROM DUAL"));
    EXPECT_EQ(statement->columnName(0), "USER");
    EXPECT_EQ(statement->columnName(1), "SYSDATE");
    EXPECT_EQ(statement->columnName(2), "U");
}
