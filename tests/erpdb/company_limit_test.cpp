/*
 * Checks that a login kept to one company can read and change only that company's rows, whatever
 * form the SQL takes. The fixture opens two connections to one demo database, the limited login's
 * and the owner's; the tests run statements through the first, while the second supplies the
 * expected counts and reads back what the writes really did. Stored units, the choice of the
 * current company and the command-line tool are held to the same limit. The last test needs no
 * login: it reads the schema files directly through SQLite and compares them with the declared
 * list of company tables.
 */
#include "connection/RolePassword.h"
#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/CompanyRows.h"
#include "erpdb/Security.h"
#include "erpdb/data/DemoData.h"
#include "tests/erpdb/ToolProcess.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using erp::dataset::Connection;
using erp::dataset::DatabaseError;
using erp::dataset::Query;

// The name is also written out in the SQL and in the expected messages of the tests below, so
// changing it here means changing it there too.
const QString kLimited = QStringLiteral("LIMITADA");
const QString kLimitedPassword = QStringLiteral("senha-da-limitada");

// Gives the first column of the first row, or an invalid QVariant when there is no row. After
// toInt() a missing row, a NULL and a count of zero all read as 0, so a test that needs data has
// to check for a value above zero.
QVariant scalar(Connection& connection, const QString& sql) {
    Query query(connection);
    query.setSql(sql);
    query.open();
    return query.recordCount() > 0 ? query.valueAt(0, 0) : QVariant();
}

// The engine's message when the statement fails, empty when it runs.
QString failure(Connection& connection, const QString& sql) {
    try {
        Query query(connection);
        query.setSql(sql);
        query.execSQL();
        return {};
    } catch (const DatabaseError& error) {
        // An error without text must not look like success, which callers recognise by the empty
        // string.
        return error.message().isEmpty() ? QStringLiteral("(no message)") : error.message();
    }
}

// The demo database with a login kept to company 2, beside the owner's tool (every company).
class CompanyLimit : public ::testing::Test {
protected:
    // The login is created first, because connectAs() signs in with the password stored here. Its
    // company list holds only 2, so company 1 is the foreign one throughout the tests.
    void SetUp() override {
        const QList<int> companies{2};
        erp::erpdb::setUserPassword(db.folder(), kLimited, kLimitedPassword, &companies);
        owner.settings().database = db.databaseText();
        owner.settings().userName = erp::erpdb::kDemoUser;
        // Unlike the logins opened by connectAs(), the owner gives no password and sets no role;
        // it opens with this engine option instead.
        owner.settings().engineOptions.insert(QLatin1String(erp::sqlite::SqliteEngine::kTrustedLocalOption),
                                              true);
        owner.open();
        connectAs(limited, kLimited, kLimitedPassword);
    }

    // `typed`: statements typed as the login (erpdb sql --user), not the product's own.
    void connectAs(Connection& connection, const QString& user, const QString& password, bool typed = true) {
        // All settings, the engine option included, are filled in before open(). With `typed`
        // false the connection lacks the own-rows-only option, which lets a test show which
        // refusals hold without it.
        connection.settings().database = db.databaseText();
        connection.settings().userName = user;
        connection.settings().password = password;
        if (typed)
            connection.settings().engineOptions.insert(
                QLatin1String(erp::sqlite::SqliteEngine::kOwnRowsOnlyOption), true);
        connection.open();
        // The role is set on each connection after it opens. A failure here throws out of the
        // helper, so no test goes on with a login that lacks the role.
        Query role(connection);
        role.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") +
                    erp::test::TestDatabase::kRolePassword);
        role.execSQL();
    }

    // An occurrence (with items) of the company, and its invoice.
    std::pair<int, int> occurrenceOf(int company) {
        // MIN makes the choice repeatable, and EXISTS makes sure that the cases counting items
        // have something to count. When no occurrence fits, MIN yields NULL and the id becomes 0.
        const QString sql =
            QStringLiteral(
                "SELECT MIN(o.ID_NOTA_ENTRADA_OCORRENCIA) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o"
                " JOIN VELDO_MAT.NOTA_ENTRADA n ON n.SEQUENCIAL_NOTA_ENTRADA = o.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE n.CODIGO_EMPRESA = %1 AND EXISTS (SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM i"
                " WHERE i.ID_NOTA_ENTRADA_OCORRENCIA = o.ID_NOTA_ENTRADA_OCORRENCIA)")
                .arg(company);
        // The owner is asked, since the limited login is not supposed to find the occurrences of
        // company 1 at all.
        const int occurrence = scalar(owner, sql).toInt();
        const int invoice =
            scalar(owner,
                   QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
                                  " WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1")
                       .arg(occurrence))
                .toInt();
        // Callers unpack the pair by position: the occurrence first, then the invoice.
        return {occurrence, invoice};
    }

    // Members are destroyed in reverse order, so declaring the database first keeps it alive until
    // both connections are gone.
    erp::test::TestDatabase db;
    Connection owner{QStringLiteral("owner")};
    Connection limited{QStringLiteral("limited")};
};

// Each statement counts rows of the company %1 (and %2 names one of its occurrences): the
// login kept to company 2 counts none of company 1's and exactly the owner's count of its own.
TEST_F(CompanyLimit, ReadsShowOnlyTheLoginsCompanies) {
    // The cases vary how a table is reached: bare, quoted or parenthesised names, joins, comma
    // lists, subqueries and several schemas. A form the row filter missed would show up as a count
    // above zero for company 1. The left join counts the item's id rather than *, because a row
    // without a matching item would otherwise count as one.
    const struct Case {
        const char* what;
        const char* sql;
    } cases[]{
        {"invoices", "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = %1"},
        {"invoices named without their schema",
         "SELECT COUNT(*) FROM NOTA_ENTRADA WHERE CODIGO_EMPRESA = %1"},
        {"a name alone in parentheses", "SELECT COUNT(*) FROM (NOTA_ENTRADA) WHERE CODIGO_EMPRESA = %1"},
        {"names alone in nested parentheses, joined",
         "SELECT COUNT(*) FROM ((NOTA_ENTRADA) n JOIN NOTA_ENTRADA_OCORRENCIA o ON o.SEQUENCIAL_NOTA_ENTRADA "
         "="
         " n.SEQUENCIAL_NOTA_ENTRADA) WHERE n.CODIGO_EMPRESA = %1"},
        {"quoted names", "SELECT COUNT(*) FROM \"VELDO_MAT\".\"NOTA_ENTRADA\" WHERE CODIGO_EMPRESA = %1"},
        {"columns named by their table", "SELECT COUNT(NOTA_ENTRADA.SERIE) FROM VELDO_MAT.NOTA_ENTRADA WHERE "
                                         "NOTA_ENTRADA.CODIGO_EMPRESA = %1"},
        {"an occurrence by its key",
         "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = %2"},
        {"the occurrence's items",
         "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = %2"},
        {"occurrences joined to their invoices",
         "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o JOIN VELDO_MAT.NOTA_ENTRADA n"
         " ON n.SEQUENCIAL_NOTA_ENTRADA = o.SEQUENCIAL_NOTA_ENTRADA WHERE n.CODIGO_EMPRESA = %1"},
        {"items left-joined to every occurrence",
         "SELECT COUNT(i.ID_NOTA_ENTRADA_OCORR_ITEM) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o LEFT JOIN"
         " VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM i ON i.ID_NOTA_ENTRADA_OCORRENCIA = o.ID_NOTA_ENTRADA_OCORRENCIA"
         " WHERE o.ID_NOTA_ENTRADA_OCORRENCIA = %2"},
        {"orders in a comma list with their items",
         "SELECT COUNT(*) FROM VELDO_MAT.ORDEM_COMPRA c, VELDO_MAT.ITEM_COMPRA i WHERE c.CODIGO_EMPRESA = %1"
         " AND i.ANO_ORDEM_COMPRA = c.ANO_ORDEM_COMPRA AND i.NUMERO_ORDEM_COMPRA = c.NUMERO_ORDEM_COMPRA"},
        {"order items only",
         "SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA WHERE (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) IN (SELECT"
         " ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE"
         " ID_NOTA_ENTRADA_OCORRENCIA = %2)"},
        {"a subquery under DUAL", "SELECT (SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG l WHERE "
                                  "l.ID_NOTA_ENTRADA_OCORRENCIA = %2)"
                                  " FROM DUAL"},
        {"a subquery in FROM",
         "SELECT COUNT(*) FROM (SELECT n.SEQUENCIAL_NOTA_ENTRADA FROM VELDO_MAT.NOTA_ENTRADA n WHERE"
         " n.CODIGO_EMPRESA = %1) x"},
        {"receptions", "SELECT COUNT(*) FROM VELDO_VEN.RECEPCAO_PRODUTO WHERE CODIGO_EMPRESA = %1"},
        {"payables", "SELECT COUNT(*) FROM VELDO_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA = %1"},
        {"the companies themselves", "SELECT COUNT(*) FROM VELDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1"},
    };
    // Both ids must be above zero: with 0 the cases that use %2 would match no occurrence, and a
    // zero from the limited login would mean nothing.
    const auto occurrence1 = occurrenceOf(1).first;
    const auto occurrence2 = occurrenceOf(2).first;
    ASSERT_GT(occurrence1, 0);
    ASSERT_GT(occurrence2, 0);
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // The markers are replaced by name because most cases hold only one of them.
        // QString::arg() fills the lowest marker present, so in a query with only %2 the first
        // arg() call would put the company where the occurrence belongs.
        const auto ofCompany = [&](int company, int occurrence) {
            return QString(sql)
                .replace(QLatin1String("%1"), QString::number(company))
                .replace(QLatin1String("%2"), QString::number(occurrence));
        };
        const QString ofCompany1 = ofCompany(1, occurrence1);
        const QString ofCompany2 = ofCompany(2, occurrence2);
        try {
            // The owner must see rows of company 1, otherwise the zero expected from the limited
            // login on the next line could come from missing data instead of the limit.
            EXPECT_GT(scalar(owner, ofCompany1).toInt(), 0) << c.what << ": the case shows nothing";
            EXPECT_EQ(scalar(limited, ofCompany1).toInt(), 0) << c.what;
            const int own = scalar(owner, ofCompany2).toInt();
            EXPECT_GT(own, 0) << c.what;
            // Equality with the owner's count catches errors in both directions: if the owner
            // counts 5, a result of 4 means that own rows are hidden and 10 that the filter
            // duplicates them.
            EXPECT_EQ(scalar(limited, ofCompany2).toInt(), own) << c.what;
        } catch (const DatabaseError& error) {
            // Catching inside the loop names the form that failed to run and lets the remaining
            // cases go on.
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

// A condition that fails on a row (here a division by zero) is never tried on a row the login
// may not see: its failure would tell what that row holds.
TEST_F(CompanyLimit, ConditionsNeverRunOnHiddenRows) {
    // The second table is the harder one: the test for companies above finds CODIGO_EMPRESA on the
    // invoice, while an item is tied to its invoice only through the occurrence.
    const int occurrence1 = occurrenceOf(1).first;
    for (const char* table : {"NOTA_ENTRADA_OCORRENCIA", "NOTA_ENTRADA_OCORR_ITEM"}) {
        // For the one occurrence of company 1 the CASE gives 0 and the division fails; for every
        // other id it gives 1, and 1 / 1 = 1 holds. The error therefore appears exactly when the
        // condition is evaluated on the hidden row.
        const QString probe =
            QStringLiteral(
                "SELECT COUNT(*) FROM VELDO_MAT.%1 WHERE 1 / (CASE WHEN ID_NOTA_ENTRADA_OCORRENCIA = %2"
                " THEN 0 ELSE 1 END) = 1")
                .arg(QLatin1String(table))
                .arg(occurrence1);
        // The owner's failure proves that the probe works; without it, the silence of the limited
        // login would show nothing.
        EXPECT_TRUE(failure(owner, probe).contains(QLatin1String("ORA-01476"))) << table;
        EXPECT_EQ(failure(limited, probe), QString()) << table;
        // The same trap for writes. On a visible row the condition is 1 / 1 = 0, which is false,
        // so nothing is updated and only the evaluation of the condition is tested.
        const QString update = QStringLiteral("UPDATE VELDO_MAT.%1 SET ID_NOTA_ENTRADA_OCORRENCIA ="
                                              " ID_NOTA_ENTRADA_OCORRENCIA WHERE 1 / (CASE WHEN"
                                              " ID_NOTA_ENTRADA_OCORRENCIA = %2 THEN 0 ELSE 1 END) = 0")
                                   .arg(QLatin1String(table))
                                   .arg(occurrence1);
        EXPECT_EQ(failure(limited, update), QString()) << table;
    }
}

// Writes touch the login's companies only: another company's rows are left as they were, and
// a row cannot be moved into another company's reach.
TEST_F(CompanyLimit, WritesChangeOnlyTheLoginsCompanies) {
    // These values are taken before any write, through the owner, and compared again at the end.
    // NVL turns a missing situation into '-', so that a NULL is compared as a visible value.
    const auto [occurrence1, invoice1] = occurrenceOf(1);
    const auto [occurrence2, invoice2] = occurrenceOf(2);
    const QString situationOf =
        QStringLiteral("SELECT NVL(SITUACAO, '-') FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE "
                       "ID_NOTA_ENTRADA_OCORRENCIA = %1");
    const QString situation1 = scalar(owner, situationOf.arg(occurrence1)).toString();
    const QString itemsOf = QStringLiteral(
        "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1");
    const int items1 = scalar(owner, itemsOf.arg(occurrence1)).toInt();

    // Two outcomes are expected. Rows of another company are simply not found, so an update or
    // delete aimed at them runs without an error and changes nothing; a write that would put a row
    // under another company is refused with ORA-01031. The cases run in order on the same data
    // with no rollback between them, and the last one relies on invoice2 still belonging to
    // company 2 after the refused move.
    const struct Case {
        const char* what;
        QString sql;
        const char* error; // expected in the message; nullptr: it runs
    } cases[]{
        {"an update of another company's occurrence",
         QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'Z' WHERE "
                        "ID_NOTA_ENTRADA_OCORRENCIA = %1")
             .arg(occurrence1),
         nullptr},
        {"a delete of its items",
         QStringLiteral("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1")
             .arg(occurrence1),
         nullptr},
        {"an update of every log line",
         QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_LOG SET DESCRICAO = 'Z'"), nullptr},
        {"an occurrence added to another company's invoice",
         QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA,"
                        " SEQUENCIAL_NOTA_ENTRADA) VALUES (990001, %1)")
             .arg(invoice1),
         "ORA-01031"},
        {"its own invoice moved to another company",
         QStringLiteral(
             "UPDATE VELDO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
             .arg(invoice2),
         "ORA-01031"},
        {"another company granted to itself",
         QStringLiteral("INSERT INTO VELDO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('LIMITADA', 1)"),
         "ORA-01031"},
        {"its own occurrence",
         QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'Z' WHERE"
                        " ID_NOTA_ENTRADA_OCORRENCIA = %1")
             .arg(occurrence2),
         nullptr},
    };
    for (const Case& c : cases) {
        const QString message = failure(limited, c.sql);
        if (c.error)
            EXPECT_TRUE(message.contains(QLatin1String(c.error))) << c.what << ": " << message.toStdString();
        else
            EXPECT_EQ(message, QString()) << c.what;
    }

    // A statement that ran without an error may still have changed the wrong rows, so the owner
    // reads the results back. The limited login could not tell, since it does not see company 1.
    EXPECT_EQ(scalar(owner, situationOf.arg(occurrence1)).toString(), situation1);
    EXPECT_EQ(scalar(owner, situationOf.arg(occurrence2)).toString(), QStringLiteral("Z"));
    EXPECT_EQ(scalar(owner, itemsOf.arg(occurrence1)).toInt(), items1);
    // The log update had no WHERE clause. Joining each line to its invoice shows whose lines it
    // reached: none of company 1 and at least one of company 2.
    const QString logsChanged =
        QStringLiteral("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG l JOIN VELDO_MAT.NOTA_ENTRADA n"
                       " ON n.SEQUENCIAL_NOTA_ENTRADA = l.SEQUENCIAL_NOTA_ENTRADA WHERE n.CODIGO_EMPRESA = "
                       "%1 AND l.DESCRICAO = 'Z'");
    EXPECT_EQ(scalar(owner, logsChanged.arg(1)).toInt(), 0);
    EXPECT_GT(scalar(owner, logsChanged.arg(2)).toInt(), 0);
    // The refused insert must leave no row behind under the id it tried to use.
    EXPECT_EQ(scalar(owner, QStringLiteral("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE"
                                           " ID_NOTA_ENTRADA_OCORRENCIA = 990001"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(owner, QStringLiteral("SELECT CODIGO_EMPRESA FROM VELDO_MAT.NOTA_ENTRADA WHERE"
                                           " SEQUENCIAL_NOTA_ENTRADA = %1")
                                .arg(invoice2))
                  .toInt(),
              2);
    // The single row is the grant of company 2 made in SetUp(); a second one would mean that the
    // login had widened its own access.
    EXPECT_EQ(
        scalar(owner, QStringLiteral("SELECT COUNT(*) FROM VELDO.USUARIO_EMPRESA WHERE USUARIO = 'LIMITADA'"))
            .toInt(),
        1);
}

// The stored units read any company's rows: typed as a limited login, only those that read
// none of them run, whichever way they are called.
TEST_F(CompanyLimit, StoredUnitsReadingCompaniesAreRefused) {
    const auto [occurrence1, invoice1] = occurrenceOf(1);
    const QString divergences =
        QStringLiteral("SELECT COUNT(*) FROM TABLE(VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(%1))")
            .arg(invoice1);
    // The three entries cover three ways of calling a unit: as a table function in FROM, from an
    // anonymous block, and as a scalar function in a SELECT list.
    const QStringList refused{
        divergences,
        QStringLiteral("BEGIN VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.DESFAZER_ALTERACOES_OC(%1); END;")
            .arg(occurrence1),
        QStringLiteral("SELECT VELDO_MAT.PKG_ORDEM_COMPRA.VALOR_UNITARIO_ATUALIZADO(1) FROM DUAL"),
    };
    for (const QString& sql : refused)
        EXPECT_TRUE(failure(limited, sql).startsWith(QLatin1String("ORA-01031"))) << sql.toStdString();
    // This unit only returns the session's current company and reads no company's rows, so it
    // stays available.
    EXPECT_EQ(failure(limited, QStringLiteral("SELECT VELDO.PKG_VELDO.GET_EMPRESA FROM DUAL")), QString());
    // The statement refused above runs for the owner, so the refusal comes from the login and not
    // from a mistake in the call.
    EXPECT_EQ(failure(owner, divergences), QString());
}

TEST_F(CompanyLimit, SetEmpresaRefusesACompanyTheLoginMayNotSee) {
    const QString setCompany = QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(%1); END;");
    const QString current = QStringLiteral("SELECT VELDO.PKG_VELDO.GET_EMPRESA FROM DUAL");
    EXPECT_EQ(failure(limited, setCompany.arg(2)), QString());
    // The whole message is compared because it has to name both the user and the company asked
    // for.
    EXPECT_EQ(failure(limited, setCompany.arg(1)),
              QStringLiteral("ORA-20010: o usuário LIMITADA não tem acesso à empresa 1."));
    // The refused call must leave the company set just before it, 2, in place. This has to be read
    // before the next call, which sets 0.
    EXPECT_EQ(scalar(limited, current).toInt(), 2);
    EXPECT_EQ(failure(limited, setCompany.arg(0)), QString()); // no company yet: allowed

    // The owner's tool, and a login the catalogue lists no companies for, keep every company.
    EXPECT_EQ(failure(owner, setCompany.arg(3)), QString());
    // The same login without the own-rows-only option: the refusal of company 1 does not depend on
    // how the connection was opened.
    Connection product(QStringLiteral("product"));
    connectAs(product, kLimited, kLimitedPassword, false);
    EXPECT_EQ(failure(product, setCompany.arg(1)),
              QStringLiteral("ORA-20010: o usuário LIMITADA não tem acesso à empresa 1."));
    // No company list is passed here, unlike in SetUp(), and this login is not limited. It
    // connects with the own-rows-only option on, yet it may choose company 3 and read the invoices
    // of company 1.
    erp::erpdb::setUserPassword(db.folder(), QStringLiteral("SEMLISTA"), QStringLiteral("outra-senha"));
    Connection unlisted(QStringLiteral("unlisted"));
    connectAs(unlisted, QStringLiteral("SEMLISTA"), QStringLiteral("outra-senha"));
    EXPECT_EQ(failure(unlisted, setCompany.arg(3)), QString());
    EXPECT_GT(scalar(unlisted,
                     QStringLiteral("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1"))
                  .toInt(),
              0);
}

// erpdb sql --user runs as the login would through the product: its companies only.
TEST_F(CompanyLimit, TheToolsUserRunSeesOnlyTheLoginsCompanies) {
    const QString dir = QFileInfo(db.folder()).absolutePath();
    // Writes a password file beside the database folder. Permissions are narrowed to the owner
    // before the text goes in, and the file is flushed and closed when the lambda returns, so the
    // tool started later reads the complete line.
    const auto secret = [&](const QString& name, const QString& text) {
        QFile file(dir + u'/' + name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(text.toUtf8() + "\n");
        return file.fileName();
    };
    const QString login = secret(QStringLiteral("login"), kLimitedPassword);
    const QString role = secret(QStringLiteral("role"), erp::test::TestDatabase::kRolePassword);
    // The query counts only company 1, so the limited login must get 0 while the owner gets more.
    const QString count = QStringLiteral("select count(*) N from VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o join"
                                         " VELDO_MAT.NOTA_ENTRADA n on n.SEQUENCIAL_NOTA_ENTRADA ="
                                         " o.SEQUENCIAL_NOTA_ENTRADA where n.CODIGO_EMPRESA = 1");
    // The login's password goes in as a file argument and the role's as a file named by an
    // environment variable, set for this run only.
    const auto asLogin =
        erp::test::erpdb({"sql", db.folder(), "--user", kLimited, "--password-file", login, count},
                         {{erp::connection::kRolePasswordFileVariable, role}});
    // The output is the column heading N and the value, each on its own line.
    EXPECT_EQ(asLogin.out, "N\n0\n") << asLogin.err.toStdString();
    const auto asOwner = erp::test::erpdb({"sql", db.folder(), count});
    EXPECT_NE(asOwner.out, "N\n0\n") << asOwner.err.toStdString();
    // Empty output from a failed run would also differ from a zero count, so the heading is
    // checked to show that the query really ran.
    EXPECT_TRUE(asOwner.out.startsWith("N\n")) << asOwner.err.toStdString();
}

// The list of company tables is checked against the schemas: a table with CODIGO_EMPRESA, or
// one holding the key of a company table, that the list leaves out would leak its rows.
TEST(CompanyTables, CoverEveryTableWhoseRowsBelongToACompany) {
    // Only the structure is examined, so a database without demo rows is enough.
    erp::test::TestDatabase db(erp::erpdb::CreateOptions::Content::Empty);
    // The name carries its schema, as in VELDO.USUARIO_EMPRESA, and `key` holds the primary key
    // columns in key order.
    struct Table {
        QString name;
        QSet<QString> columns;
        QStringList key;
    };
    std::vector<Table> tables;
    for (const QString& schema : erp::sqlite::erpSchemaNames()) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(erp::sqlite::schemaFilePath(db.folder(), schema).toUtf8().constData(), &raw,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT m.name, p.name, p.pk FROM sqlite_master m, pragma_table_info(m.name) p"
                           " WHERE m.type = 'table' ORDER BY m.name, p.pk",
                           -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) {
            const QString name =
                schema + u'.' +
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            // A new entry starts whenever the name changes; every further column then goes to the
            // last entry.
            if (tables.empty() || tables.back().name != name)
                tables.push_back({name, {}, {}});
            const QString column =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
            tables.back().columns.insert(column);
            if (sqlite3_column_int(list, 2) > 0)
                tables.back().key.append(column);
        }
        sqlite3_finalize(list);
        sqlite3_close(raw);
    }
    // Guards against an empty or partial read of the schemas, with which the loops below would
    // have little or nothing to check.
    ASSERT_GT(tables.size(), 30u);

    QStringList listed;
    for (const erp::erpdb::CompanyTable& table : erp::erpdb::companyTables()) {
        const QString name = QString::fromLatin1(table.table);
        const auto found =
            std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.name == name; });
        // This has to stop the test, because `found` is dereferenced right after it.
        ASSERT_NE(found, tables.end()) << name.toStdString() << " is no table";
        // A listed table belongs to a company either directly, by its own CODIGO_EMPRESA, or
        // through a parent that shares the key columns.
        if (!table.parent) {
            EXPECT_TRUE(found->columns.contains(QStringLiteral("CODIGO_EMPRESA"))) << name.toStdString();
        } else {
            // A name enters `listed` only at the end of its turn, so this also rejects a table
            // that is its own parent, and any chain of parents has to lead back to a table with
            // CODIGO_EMPRESA.
            EXPECT_TRUE(listed.contains(QString::fromLatin1(table.parent)))
                << name.toStdString() << ": parent after it";
            const auto parent = std::find_if(tables.begin(), tables.end(), [&](const Table& t) {
                return t.name == QLatin1String(table.parent);
            });
            ASSERT_NE(parent, tables.end());
            // A key of several columns is one text separated by a comma and a space: "A, B" gives
            // A and B, and each must exist in both tables.
            for (const QString& column : QString::fromLatin1(table.key).split(QStringLiteral(", "))) {
                EXPECT_TRUE(found->columns.contains(column))
                    << name.toStdString() << " lacks " << column.toStdString();
                EXPECT_TRUE(parent->columns.contains(column))
                    << table.parent << " lacks " << column.toStdString();
            }
        }
        listed.append(name);
    }

    // Which companies a login sees is the catalogue itself, not a company's data.
    const QString catalogue = QStringLiteral("VELDO.USUARIO_EMPRESA");
    QSet<QString> names;
    for (const Table& table : tables) {
        // Takes what follows the first dot, so VELDO.USUARIO_EMPRESA gives USUARIO_EMPRESA.
        // Statements may leave the schema out, which is why the bare name matters.
        const QString bare = table.name.section(u'.', 1);
        EXPECT_FALSE(names.contains(bare) && listed.contains(table.name))
            << bare.toStdString() << " is in two schemas: its name alone would not say which is filtered";
        names.insert(bare);
        if (table.name == catalogue || listed.contains(table.name))
            continue;
        // From here on the table is neither listed nor the catalogue, so a company column in it
        // means that the list has a gap.
        EXPECT_FALSE(table.columns.contains(QStringLiteral("CODIGO_EMPRESA"))) << table.name.toStdString();
        for (const QString& parentName : listed) {
            // The search cannot fail: every name in `listed` was found among the tables in the
            // loop above.
            const auto parent = std::find_if(tables.begin(), tables.end(),
                                             [&](const Table& t) { return t.name == parentName; });
            // A table counts as a child when it has all the primary key columns of the parent by
            // name; with a key of two columns, holding just one is not enough. The empty key is
            // excluded first, because all_of over no columns is true and would flag every table.
            const bool holdsKey = !parent->key.isEmpty() &&
                                  std::all_of(parent->key.begin(), parent->key.end(),
                                              [&](const QString& c) { return table.columns.contains(c); });
            EXPECT_FALSE(holdsKey) << table.name.toStdString() << " holds the key of "
                                   << parentName.toStdString();
        }
    }
}

} // namespace
