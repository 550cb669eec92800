// The console's list statement lists exactly what its former form listed (the payment terms as
// per-row sub-selects, the reception as nested sub-selects): same columns, rows, values and
// order, on the demo database and on a generated one, for every company and situation.
#include "console/ConsoleStatements.h"
#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/FormerConsoleList.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

using namespace erp;

namespace {

// Opens both statements for nine pairs of company and situation and compares them cell by cell.
// Rows are matched by position, so a different order fails too. A failed ASSERT leaves only this
// function, and the caller goes on to its next database.
void openAndCompare(dataset::Connection& connection, const QString& where) {
    for (const double company : {1.0, 2.0, 3.0}) {
        dataset::Query set(connection);
        // The company is set in the session as well as in the parameter below, so both statements
        // run under the same one. The number 1.0 is written as "1".
        set.setSql(QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(%1); END;").arg(company));
        set.execSQL();
        for (const char* situation : {"P", "A", "R"}) {
            dataset::Query now(connection);
            dataset::Query before(connection);
            now.setSqlLines(console::mainTableSql());
            before.setSql(test::formerMainTableSql());
            // Both queries get the same values on the same connection, which leaves the statement
            // text as the only difference.
            for (dataset::Query* query : {&now, &before}) {
                query->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(company);
                query->paramByName(QStringLiteral("situacao")).setAsString(QString::fromLatin1(situation));
                query->open();
            }
            const std::string context = where.toStdString() + ", company " + std::to_string(int(company)) +
                                        ", situation " + situation;
            // Counts are compared before names and values because the loops use one index for both
            // queries, and a shorter one would be read past its end.
            ASSERT_EQ(now.fieldCount(), before.fieldCount()) << context;
            for (int field = 0; field < now.fieldCount(); ++field)
                ASSERT_EQ(now.field(field).name(), before.field(field).name()) << context;
            ASSERT_EQ(now.recordCount(), before.recordCount()) << context;
            for (int record = 0; record < now.recordCount(); ++record) {
                for (int field = 0; field < now.fieldCount(); ++field)
                    ASSERT_EQ(now.valueAt(record, field), before.valueAt(record, field))
                        << context << ", row " << record << ", " << now.field(field).name().toStdString();
            }
        }
    }
}

TEST(ConsoleListStatement, ListsWhatItsFormerFormListed) {
    {
        // The inner block closes the demo connection and removes its database before the generated
        // one is built.
        test::TestDatabase demo;
        dataset::Connection connection;
        demo.connect(connection);
        openAndCompare(connection, QStringLiteral("demo"));
    }
    // Occurrences of every situation in several companies, invoices with and without titles,
    // conferences and quotations.
    QTemporaryDir dir;
    // The folder is declared before the connection that uses it, so the connection is closed
    // before the files are deleted.
    const QString folder = dir.filePath(QStringLiteral("erp"));
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Generated;
    options.occurrences = 400;
    options.itemsPerInvoice = 2;
    erpdb::createDatabase(folder, options);
    dataset::Connection connection;
    // The settings, engine option included, are complete before open is called. The "sqlite:"
    // prefix is followed by the folder of the database just created.
    connection.settings().database = QStringLiteral("sqlite:") + folder;
    connection.settings().userName = erpdb::kDemoUser;
    connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kTrustedLocalOption),
                                               true);
    connection.open();
    openAndCompare(connection, QStringLiteral("generated"));
}

} // namespace
