// No value is shortened on its way to the database: a text longer than its field or its column
// is refused with an error that names it, sizes counting characters (an emoji is one).

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/MemTable.h"
#include "dataset/Query.h"
#include "dataset/Value.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/DeclaredSizes.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace erp;
using namespace erp::dataset;
using erp::test::TestDatabase;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

struct SizeCase {
    const char* name;
    QString text;
    bool fits; // in a size of 5
};

// The cases separate characters from bytes and UTF-16 units. "ação!" is 5 characters in 7 UTF-8
// bytes, and five emoji are 5 characters in 10 UTF-16 units, so counting either of the others
// would refuse texts that fit.
const SizeCase kSizeCases[] = {
    {"exactly the size", QStringLiteral("abcde"), true},
    {"one more", QStringLiteral("abcdef"), false},
    {"accented letters count once", QString::fromUtf8("ação!"), true},
    {"five emoji are five characters", kEmoji.repeated(5), true},
    {"six emoji", kEmoji.repeated(6), false},
    {"four letters and an emoji", QStringLiteral("abcd") + kEmoji, true},
    {"five letters and an emoji", QStringLiteral("abcde") + kEmoji, false},
};

// Gives the message of the DatabaseError that the write throws, or an empty string when the write
// goes through. Other exceptions pass on to the test.
QString refusal(const std::function<void()>& write) {
    try {
        write();
        return {};
    } catch (const DatabaseError& error) {
        return error.message();
    }
}

} // namespace

TEST(DeclaredSizes, AFieldRefusesATextLongerThanItsSizeAndKeepsWhatFits) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        MemTable table({{"TEXTO", FieldType::String, 5, false}});
        table.open();
        table.append();
        // The refusal comes from setValue itself, before post, so an oversized text never becomes
        // part of a posted row.
        const QString error = refusal([&] { table.fieldByName("TEXTO").setValue(c.text); });
        if (c.fits) {
            EXPECT_EQ(error, QString());
            table.post();
            EXPECT_EQ(table.fieldByName("TEXTO").asString(), c.text); // never cut
        } else {
            // The reported size is in characters too: six emoji give "real: 6", not the 12 that
            // QString::size() would return.
            EXPECT_EQ(error, QStringLiteral("Valor muito grande para o campo TEXTO (real: %1, máximo: 5).")
                                 .arg(characterCount(c.text)));
        }
    }
}

// Letter case, inner spaces and the CHAR or BYTE unit make no difference, so "VARCHAR2(4000 BYTE)"
// gives 4000. Parentheses alone do not make a text size: NUMBER(15,2) gives none, and neither does
// an empty type.
TEST(DeclaredSizes, TheSizeOfADeclaredColumnType) {
    const struct {
        const char* type;
        std::optional<int> size;
    } cases[] = {
        {"VARCHAR2(500)", 500},        {"varchar2( 30 char )", 30}, {"CHAR(1)", 1},
        {"VARCHAR2(4000 BYTE)", 4000}, {"NVARCHAR2(10)", 10},       {"NUMBER(15,2)", std::nullopt},
        {"DATE", std::nullopt},        {"BLOB", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlite::declaredTextSize(QString::fromUtf8(c.type)), c.size) << c.type;
}

class DeclaredSizesOnTheEngine : public ::testing::Test {
protected:
    TestDatabase db;
    Connection connection;

    void SetUp() override { db.connect(connection); }

    // Binds text to :TEXTO, so each statement passed in must contain that parameter. This is why
    // the update of SITUACAO to a constant still mentions it in its WHERE clause.
    QString run(const QString& sql, const QString& text) {
        return refusal([&] {
            Query query(connection);
            query.setSql(sql);
            query.paramByName(QStringLiteral("TEXTO")).setValue(text);
            query.execSQL();
        });
    }
    // Reads back item 1, the row the updates aim at. A NULL column comes back as an empty string.
    QString stored() {
        Query query(connection);
        query.setSql(QStringLiteral("SELECT JUSTIFICATIVA FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
                                    " WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 1"));
        query.open();
        return query.field(0).asString();
    }
};

TEST_F(DeclaredSizesOnTheEngine, AValueLongerThanItsColumnIsRefusedNamingTheColumn) {
    const QString update = QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET JUSTIFICATIVA = "
                                          ":TEXTO WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 1");
    const QString insert = QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM "
                                          "(ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA,"
                                          " TIPO_DIVERGENCIA, JUSTIFICATIVA) VALUES (900, 1, 'NO', :TEXTO)");
    // %1 stays open for the actual length, while the maximum of 500 is the column's declared size.
    const QString tooLong = QStringLiteral("ORA-12899: valor muito grande para a coluna "
                                           "\"VELDO_MAT\".\"NOTA_ENTRADA_OCORR_ITEM\".\"JUSTIFICATIVA\" "
                                           "(real: %1, máximo: 500)");
    for (const QString& sql : {update, insert}) {
        EXPECT_EQ(run(sql, QString(603, QLatin1Char('x'))), tooLong.arg(603));
        // 499 letters and two emoji are 501 characters, one too many, though they take 503 UTF-16
        // units; the error must say 501.
        EXPECT_EQ(run(sql, QString(499, QLatin1Char('x')) + kEmoji + kEmoji), tooLong.arg(501));
    }
    EXPECT_EQ(stored(), QString()); // nothing written by the refusals

    // Exactly 500 characters in 501 UTF-16 units: this must be stored whole. It comes after the
    // check for an empty column, which it would otherwise spoil.
    const QString full = QString(499, QLatin1Char('x')) + kEmoji;
    EXPECT_EQ(run(update, full), QString());
    EXPECT_EQ(stored(), full);
    // A row holding a long value can still have its other columns changed.
    EXPECT_EQ(run(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET SITUACAO = 'P'"
                                 " WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 1 AND :TEXTO IS NOT NULL"),
                  QStringLiteral("x")),
              QString());
    // A one-letter column takes one letter.
    EXPECT_EQ(run(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET SITUACAO = :TEXTO"
                                 " WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 1"),
                  QStringLiteral("AP")),
              QStringLiteral("ORA-12899: valor muito grande para a coluna "
                             "\"VELDO_MAT\".\"NOTA_ENTRADA_OCORR_ITEM\".\"SITUACAO\" (real: 2, máximo: 1)"));
}

// The demo database holds only values that its columns take, so the checks never refuse a
// value that was already stored.
TEST(DeclaredSizesOnDemoData, EveryStoredTextFitsItsColumn) {
    TestDatabase db;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(sqlite::catalogFilePath(db.folder()).toUtf8().constData(), &raw), SQLITE_OK);
    // Attaching the schema files to this raw handle is what lets the queries below address tables
    // as "schema"."table".
    sqlite::attachErpSchemas(raw, db.folder(), false);
    const auto sizes = sqlite::declaredTextSizes(raw, sqlite::erpSchemaNames());
    // Keeps the loop from passing with nothing to check, should the list of sizes come back empty
    // or nearly so.
    EXPECT_GT(sizes.size(), 100u);
    for (const sqlite::DeclaredSize& s : sizes) {
        // Counts the rows that break the limit, for example length("JUSTIFICATIVA") > 500.
        // SQLite's length() counts characters in a text, as the declared sizes do, and gives NULL
        // for NULL, so empty columns are not counted.
        const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\".\"%2\" WHERE length(\"%3\") > %4")
                                   .arg(s.schema, s.table, s.column)
                                   .arg(s.size)
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sql.constData();
        // COUNT(*) without GROUP BY gives exactly one row, even on an empty table.
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 0) << sql.constData();
        // Each statement is finalized before the next is prepared; sqlite3_close refuses to close
        // a handle that still has open statements.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(raw);
}
