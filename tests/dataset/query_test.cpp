/*
 * Runs a query over one occurrence table, then a memory table joined to a data source. The fixture
 * stores three rows, two in situation 'P' and one in 'R', behind a query that selects by
 * :situacao. Tests that use this query bind the parameter, open it and then move, edit or refresh.
 * Writes are checked through a second query on the same connection, so what the dataset shows and
 * what the database holds are compared apart. Stored edits follow a fixed order: key fields once
 * open, edit, post, then applyUpdates.
 */
#include "dataset/Connection.h"
#include "dataset/DataSource.h"
#include "dataset/Errors.h"
#include "dataset/MemTable.h"
#include "dataset/Query.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace erp;
using namespace erp::dataset;
using erp::test::TestDatabase;

namespace {

class QueryOnOccurrences : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the query goes before the connection it refers
    // to, and the connection before the database.
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    Connection connection;
    Query query{connection};

    void SetUp() override {
        // With 'P' bound the query shows rows 1 and 2. Row 3 stays outside it and serves the
        // rollback test, which expects its 'R' back.
        db.exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA "
                "(ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA, SITUACAO, USUARIO_REGISTRO, DATA_REGISTRO) VALUES "
                "(1, 10, 'P', 'ANA', '2024-03-05 10:00:00'), (2, 11, 'P', 'BETO', '2024-03-06 11:30:00'), "
                "(3, 12, 'R', 'CAIO', NULL)");
        db.connect(connection);
        // DOBRO is computed, so it has no column to be stored in or read again from. The second
        // half of the WHERE can't hold, since one value is never both 'X' and null; it repeats the
        // parameter without changing the result.
        query.setSqlLines({"SELECT no.*, no.SEQUENCIAL_NOTA_ENTRADA * 2 DOBRO",
                           "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA no",
                           " WHERE no.SITUACAO = :situacao OR (:situacao = 'X' AND :SITUACAO IS NULL)",
                           " ORDER BY no.ID_NOTA_ENTRADA_OCORRENCIA"});
        query.setUpdateTable("VELDO_MAT.NOTA_ENTRADA_OCORRENCIA");
    }

    // Reads one column of one row through a query of its own. It sees what the connection has
    // written, even before a commit, but not edits still cached in the fixture's query.
    QString stored(const QString& column, int id) {
        Query check(connection);
        check.setSql("SELECT " + column + " FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = " +
                     QString::number(id));
        check.open();
        return check.field(0).asString();
    }
};

} // namespace

TEST_F(QueryOnOccurrences, ParametersAreNamedOnceAndMustBeBound) {
    ASSERT_EQ(query.params().size(), 1u); // :situacao three times, in any letter case
    // A plain EXPECT_THROW would not do here, because the message must also name the parameter
    // that has no value.
    try {
        query.open();
        FAIL() << "opened without a value for :situacao";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains("SITUACAO"));
    }
    // A misspelt name is refused rather than quietly adding a second parameter.
    EXPECT_THROW(query.paramByName("situacoa"), DatabaseError);

    // One assignment fills the three places in the statement, and the upper-case name reaches the
    // lower-case parameter.
    query.paramByName("SITUACAO").setAsString("P");
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
}

TEST_F(QueryOnOccurrences, FieldsHaveTheirTablesTypesAndAnyLetterCase) {
    query.paramByName("situacao").setAsString("P");
    query.open();
    EXPECT_EQ(query.fieldByName("id_nota_entrada_ocorrencia").type(), FieldType::Double);
    EXPECT_EQ(query.fieldByName("SITUACAO").type(), FieldType::String);
    EXPECT_EQ(query.fieldByName("DATA_REGISTRO").type(), FieldType::DateTime);
    EXPECT_EQ(query.fieldByName("DOBRO").type(), FieldType::Double);
    // Row 1 comes first by the ORDER BY, so the values are its own: DOBRO is 10 * 2 = 20.
    EXPECT_EQ(query.fieldByName("DATA_REGISTRO").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(query.fieldByName("DOBRO").asFloat(), 20.0);
    EXPECT_THROW(query.fieldByName("NAO_EXISTE"), DatabaseError);
}

TEST_F(QueryOnOccurrences, CursorLocateAndFilter) {
    query.paramByName("situacao").setAsString("P");
    int scrolls = 0;
    // Set before open, so that a scroll during the opening would be counted too.
    query.afterScroll = [&](Dataset&) { ++scrolls; };
    query.open();
    EXPECT_EQ(query.recNo(), 1);
    query.next();
    EXPECT_EQ(query.fieldByName("USUARIO_REGISTRO").asString(), "BETO");
    // The second next finds no third row: eof turns true while the cursor stays on record 2.
    query.next();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recNo(), 2);

    EXPECT_TRUE(query.locate("SEQUENCIAL_NOTA_ENTRADA", 10.0));
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_FALSE(query.locate("SEQUENCIAL_NOTA_ENTRADA", 99.0));
    EXPECT_EQ(query.recNo(), 1); // a failed locate leaves the cursor where it was
    // The two options let "be" match "BETO", by ignoring letter case and accepting the beginning
    // of a value.
    EXPECT_TRUE(query.locate("usuario_registro", "be", {true, true}));
    EXPECT_EQ(query.recNo(), 2);

    // Setting the text alone is not enough: setFiltered turns the filter on, and turning it off
    // brings row 1 back into the count.
    query.setFilter("ID_NOTA_ENTRADA_OCORRENCIA = 2");
    query.setFiltered(true);
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName("USUARIO_REGISTRO").asString(), "BETO");
    query.setFiltered(false);
    EXPECT_EQ(query.recordCount(), 2);
    // A loose bound, as the exact number of notifications is not part of what is checked.
    EXPECT_GT(scrolls, 3);
}

TEST_F(QueryOnOccurrences, CachedChangesWriteOnlyChangedWrittenColumnsByKey) {
    query.paramByName("situacao").setAsString("P");
    query.setCachedUpdates(true);
    query.open();
    // The key finds the row to update: id 1 is written, and row 2 must still hold 'P' at the end.
    query.setKeyFields({"ID_NOTA_ENTRADA_OCORRENCIA"});
    query.fieldByName("DOBRO").writeRoles().inUpdate = false; // not a column of the table
    // This is a real column, but taken out of the update: the edit to "OUTRO" below stays in the
    // dataset and the table keeps "ANA".
    query.fieldByName("USUARIO_REGISTRO").writeRoles().inUpdate = false;

    query.edit();
    query.fieldByName("SITUACAO").setValue("R");
    query.fieldByName("USUARIO_FECHAMENTO").setValue("COMPRADOR");
    query.fieldByName("DATA_FECHAMENTO").setValue(QDateTime(QDate(2024, 4, 1), QTime(9, 15, 30)));
    query.fieldByName("USUARIO_REGISTRO").setValue("OUTRO");
    query.fieldByName("DOBRO").setValue(999);
    query.post();
    EXPECT_TRUE(query.updatesPending());
    EXPECT_EQ(stored("SITUACAO", 1), "P"); // nothing written before applyUpdates

    query.applyUpdates();
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(stored("SITUACAO", 1), "R");
    EXPECT_EQ(stored("USUARIO_FECHAMENTO", 1), "COMPRADOR");
    // Read as text, a date with a time comes out day first, with its seconds.
    EXPECT_EQ(stored("DATA_FECHAMENTO", 1), "01/04/2024 09:15:30");
    EXPECT_EQ(stored("USUARIO_REGISTRO", 1), "ANA");
    EXPECT_EQ(stored("SITUACAO", 2), "P");
}

TEST_F(QueryOnOccurrences, AWriteThatFindsNoRowIsAnErrorAndStaysPending) {
    query.paramByName("situacao").setAsString("P");
    query.setCachedUpdates(true);
    query.open();
    query.setKeyFields({"ID_NOTA_ENTRADA_OCORRENCIA"});
    // Removes row 1 behind the open query, which still shows it. The update by key then matches no
    // row, and that must be an error instead of a change lost without notice.
    db.exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1");

    query.edit();
    query.fieldByName("SITUACAO").setValue("R");
    query.post();
    EXPECT_THROW(query.applyUpdates(), DatabaseError);
    EXPECT_TRUE(query.updatesPending());

    EXPECT_THROW(query.refreshRecord(), DatabaseError); // the row is gone
    // A refresh that fails leaves the loaded values of the current row as they were.
    EXPECT_EQ(query.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").asInteger(), 1);
}

TEST_F(QueryOnOccurrences, RefreshReadsTheStoredRow) {
    query.paramByName("situacao").setAsString("P");
    query.open();
    query.setKeyFields({"ID_NOTA_ENTRADA_OCORRENCIA"});
    query.next();
    // Changes row 2 past the dataset, which goes on showing the old values until the refresh.
    db.exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'A', SEQUENCIAL_NOTA_ENTRADA = 50 "
            "WHERE ID_NOTA_ENTRADA_OCORRENCIA = 2");
    // The row has left the list's filter, yet its stored columns are read again by key.
    query.refreshRecord();
    EXPECT_EQ(query.fieldByName("SITUACAO").asString(), "A");
    EXPECT_EQ(query.fieldByName("SEQUENCIAL_NOTA_ENTRADA").asFloat(), 50.0);
    // Still 11 * 2, from the first reading, although the column it derives from is now 50.
    EXPECT_EQ(query.fieldByName("DOBRO").asFloat(), 22.0); // not a column of the table
    EXPECT_EQ(query.recNo(), 2);

    // A fetch-row statement brings the derived columns too.
    query.setFetchRowSql({"SELECT no.*, no.SEQUENCIAL_NOTA_ENTRADA * 2 DOBRO",
                          "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA no",
                          " WHERE no.ID_NOTA_ENTRADA_OCORRENCIA = :ID_NOTA_ENTRADA_OCORRENCIA"});
    // No value is bound here: the parameter named after the key column takes the current row's
    // key, 2. DOBRO then comes back as 50 * 2 = 100.
    query.refreshRecord();
    EXPECT_EQ(query.fieldByName("DOBRO").asFloat(), 100.0);
}

TEST_F(QueryOnOccurrences, BeforePostMayAbortSilentlyAndCancelRestores) {
    query.paramByName("situacao").setAsString("P");
    query.open();
    // The value is trimmed first, so the three blanks set below count as empty and the post is
    // stopped.
    query.beforePost = [](Dataset& d) {
        if (d.fieldByName("USUARIO_FECHAMENTO").asString().trimmed().isEmpty())
            throw SilentAbort();
    };
    int posts = 0;
    query.afterPost = [&](Dataset&) { ++posts; };
    query.setCachedUpdates(true);
    query.edit();
    query.fieldByName("USUARIO_FECHAMENTO").setValue("   ");
    // The abort reaches the caller of post. The row stays in edit and afterPost does not run, so
    // the user could correct the value or cancel.
    EXPECT_THROW(query.post(), SilentAbort);
    EXPECT_EQ(query.state(), DatasetState::Edit);
    EXPECT_EQ(posts, 0);
    // Cancel brings back the value loaded from the table, a null, and not the blanks typed since.
    query.cancel();
    EXPECT_EQ(query.state(), DatasetState::Browse);
    EXPECT_TRUE(query.fieldByName("USUARIO_FECHAMENTO").isNull());
}

TEST_F(QueryOnOccurrences, RollbackUndoesWritesOfTheTransaction) {
    connection.startTransaction();
    EXPECT_TRUE(connection.inTransaction());
    Query update(connection);
    update.setSql("update veldo_mat.nota_entrada_ocorrencia set situacao = 'A'\nwhere id_nota_entrada_ocorrencia = :id");
    update.paramByName("id").setAsFloat(3);
    // execSQL returns the number of rows changed.
    EXPECT_EQ(update.execSQL(), 1);
    // The check shares the connection, so it sees the write before any commit.
    EXPECT_EQ(stored("SITUACAO", 3), "A");
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(stored("SITUACAO", 3), "R");
}

TEST(MemTableAndDataSource, PostedRowsStayInMemoryAndListenersHearOfThem) {
    // Each field gives its name, type, size and whether it is required.
    MemTable table({{"ID", FieldType::Double, 0, true}, {"TEXTO", FieldType::String, 5, false}});
    DataSource source;
    source.setDataset(&table);
    int data = 0, states = 0, scrolls = 0;
    QObject::connect(&source, &DataSource::dataChanged, [&] { ++data; });
    QObject::connect(&source, &DataSource::stateChanged, [&] { ++states; });
    QObject::connect(&source, &DataSource::scrolled, [&] { ++scrolls; });

    table.open();
    EXPECT_TRUE(table.isEmpty());
    table.append();
    // The failed post leaves the new row open, so the fields can still be filled and posted.
    EXPECT_THROW(table.post(), DatabaseError); // ID is required
    // Text given to a number field is read with a decimal comma, giving 12.5.
    table.fieldByName("ID").setValue("12,5");
    EXPECT_THROW(table.fieldByName("texto").setValue("abcdefgh"), DatabaseError); // longer than its size
    // Five characters fill the size of 5 exactly, which is still accepted.
    table.fieldByName("texto").setValue("abcde");
    table.post();
    table.append();
    table.fieldByName("ID").setValue(2);
    table.post();
    EXPECT_EQ(table.recordCount(), 2);
    table.first();
    EXPECT_EQ(table.fieldByName("ID").asFloat(), 12.5);
    EXPECT_EQ(table.fieldByName("TEXTO").asString(), "abcde");
    EXPECT_GT(states, 0);
    EXPECT_GT(scrolls, 0);

    const int before = data;
    // Moves made while the controls are disabled send no dataChanged one by one; enabling them
    // again accounts for a single one, and adds no scroll.
    table.disableControls();
    table.next();
    table.first();
    const int scrollsWhileDisabled = scrolls;
    table.enableControls();
    EXPECT_EQ(scrolls, scrollsWhileDisabled);
    EXPECT_EQ(data, before + 1);
}

TEST_F(QueryOnOccurrences, EmptyTextIsNullAsOnOracle) {
    Query check(connection);
    check.setSql(
        "SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END EMPTY_IS_NULL, LENGTH('') LEN, NVL('', 'x') NV,"
        " CASE WHEN :vazio IS NULL THEN 1 ELSE 0 END BOUND_IS_NULL FROM dual");
    // An empty string bound as a parameter reaches the statement as null, just like the literal
    // ''.
    check.paramByName("vazio").setAsString("");
    check.open();
    EXPECT_EQ(check.fieldByName("EMPTY_IS_NULL").asInteger(), 1);
    EXPECT_TRUE(check.fieldByName("LEN").isNull());
    EXPECT_EQ(check.fieldByName("NV").asString(), "x");
    EXPECT_EQ(check.fieldByName("BOUND_IS_NULL").asInteger(), 1);

    // Written through a parameter, through a literal and through the cached updates alike.
    Query write(connection);
    // Row 1 takes its nulls here, one column from a parameter and one from a literal, before the
    // fixture's query loads it.
    write.setSql("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET USUARIO_REGISTRO = :u, USUARIO_FECHAMENTO = ''"
                 " WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1");
    write.paramByName("u").setAsString("");
    write.execSQL();
    query.paramByName("situacao").setAsString("P");
    query.setCachedUpdates(true);
    query.open();
    query.setKeyFields({"ID_NOTA_ENTRADA_OCORRENCIA"});
    query.fieldByName("DOBRO").writeRoles().inUpdate = false;
    // Row 2 takes the third way, an empty text posted and applied. Its USUARIO_FECHAMENTO was
    // never filled, so both rows meet the count below.
    query.locate("ID_NOTA_ENTRADA_OCORRENCIA", 2.0);
    query.edit();
    query.fieldByName("USUARIO_REGISTRO").setValue(QStringLiteral(""));
    query.post();
    query.applyUpdates();
    check.setSql(
        "SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
        " WHERE USUARIO_REGISTRO IS NULL AND USUARIO_FECHAMENTO IS NULL AND ID_NOTA_ENTRADA_OCORRENCIA <= 2");
    check.open();
    EXPECT_EQ(check.field(0).asInteger(), 2);
}

TEST(MemTableAndDataSource, EitherMayBeDestroyedFirst) {
    // The dataset first: the source lets go of it and tells its controls, as if it were taken away.
    auto table = std::make_unique<MemTable>(std::vector<FieldDef>{{"ID", FieldType::Double}});
    auto source = std::make_unique<DataSource>();
    source->setDataset(table.get());
    int data = 0;
    // Connected after setDataset, so the one signal counted comes from the destruction of the
    // table.
    QObject::connect(source.get(), &DataSource::dataChanged, [&] { ++data; });
    table.reset();
    EXPECT_EQ(source->dataset(), nullptr);
    EXPECT_EQ(data, 1);
    source.reset();

    // The source first: the dataset no longer tells it anything.
    table = std::make_unique<MemTable>(std::vector<FieldDef>{{"ID", FieldType::Double}});
    source = std::make_unique<DataSource>();
    source->setDataset(table.get());
    source.reset();
    // Opening would notify a source that no longer exists if its destruction had not taken it off
    // the dataset.
    table->open();
    table.reset();
}
