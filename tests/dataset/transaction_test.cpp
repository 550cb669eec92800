/*
 * Checks that a Transaction undoes its writes when it leaves its scope without a commit, keeps
 * them after one, and joins a transaction already open on the connection. The tests change the
 * situation of a single row, 'P' at the start, and read it back on the same connection, so reads
 * inside a transaction see its writes. The last test hooks the connection's writes to record them
 * and refuse one.
 */
#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/Transaction.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace erp;
using namespace erp::dataset;
using erp::test::TestDatabase;

namespace {

class TransactionTest : public ::testing::Test {
protected:
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    Connection connection;

    void SetUp() override {
        db.exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, "
                "SEQUENCIAL_NOTA_ENTRADA,"
                " SITUACAO) VALUES (1, 10, 'P')");
        db.connect(connection);
    }

    // Writes inside the connection's open transaction if there is one; otherwise the statement
    // commits by itself.
    void setSituation(const QString& situation) {
        Query update(connection);
        update.setSqlLines({"update veldo_mat.nota_entrada_ocorrencia set situacao = :situacao",
                            "where id_nota_entrada_ocorrencia = 1"});
        update.paramByName("situacao").setAsString(situation);
        update.execSQL();
    }

    QString stored() {
        Query check(connection);
        check.setSql(
            "SELECT situacao FROM veldo_mat.nota_entrada_ocorrencia WHERE id_nota_entrada_ocorrencia = 1");
        check.open();
        return check.field(0).asString();
    }
};

} // namespace

TEST_F(TransactionTest, AThrowBeforeTheCommitRollsBackAndACommitWrites) {
    try {
        // Declared inside the try, so the throw destroys it, and rolls back, before the checks
        // that follow.
        Transaction tx(connection);
        setSituation("R");
        EXPECT_EQ(stored(), "R");
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(stored(), "P");

    {
        Transaction tx(connection);
        EXPECT_FALSE(tx.joined());
        setSituation("A");
        tx.commit();
        // The refused second commit does not harm the first: 'A' is still stored after the scope
        // ends.
        EXPECT_THROW(tx.commit(), DatabaseError); // once only
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(stored(), "A");
}

TEST_F(TransactionTest, ACommitWithoutATransactionIsAnError) {
    EXPECT_THROW(connection.commit(), DatabaseError);
    setSituation("R"); // outside a transaction each statement commits by itself
    // With no transaction open this neither throws nor undoes the write.
    connection.rollback();
    EXPECT_EQ(stored(), "R");
}

// The caller's open transaction is joined: its earlier writes go or stay with the unit's own.
TEST_F(TransactionTest, AnOpenTransactionIsJoinedAndEndsWithTheUnit) {
    connection.startTransaction();
    setSituation("A");
    {
        // Left without a commit, the joined unit also takes back the caller's 'A', so the row
        // returns to 'P'.
        Transaction tx(connection);
        EXPECT_TRUE(tx.joined());
        setSituation("R");
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(stored(), "P");

    connection.startTransaction();
    setSituation("A");
    {
        Transaction tx(connection);
        tx.commit();
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(stored(), "A");
}

// Every write reaches the seam before the database; a fault there fails that write alone.
TEST_F(TransactionTest, TheWriteSeamSeesEveryWriteAndCanRefuseOne) {
    QStringList writes;
    connection.beforeWrite = [&](const QString& statement) {
        writes << statement.left(6).toUpper();
        // Refuses the second statement alone; the third, the commit, passes.
        if (writes.size() == 2)
            throw DatabaseError("falha simulada");
    };
    {
        Transaction tx(connection);
        setSituation("A");
        EXPECT_EQ(stored(), "A"); // a read is no write
        try {
            setSituation("R");
            FAIL() << "the second write was not refused";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.message(), "falha simulada");
        }
        EXPECT_EQ(stored(), "A");
        tx.commit();
    }
    EXPECT_EQ(writes, QStringList({"UPDATE", "UPDATE", "COMMIT"}));
    // The handler refers to a local list, while the connection outlives this test body.
    connection.beforeWrite = nullptr;
    EXPECT_EQ(stored(), "A");
}
