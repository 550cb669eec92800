#include "dataset/Transaction.h"

#include "dataset/Connection.h"
#include "dataset/Errors.h"

namespace erp::dataset {

Transaction::Transaction(Connection& connection)
    : connection_(connection), joined_(connection.inTransaction()) {
    if (!joined_)
        connection_.startTransaction();
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        connection_.rollback();
    } catch (...) {
        // A rollback that fails while unwinding has nobody to tell; the database drops the
        // transaction when the connection closes.
    }
}

void Transaction::commit() {
    if (done_)
        throw DatabaseError(QStringLiteral("A transação já foi encerrada."));
    connection_.commit();
    done_ = true;
}

void Transaction::rollback() {
    if (done_)
        return;
    done_ = true;
    connection_.rollback();
}

} // namespace erp::dataset
