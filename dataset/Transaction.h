#pragma once

namespace erp::dataset {

class Connection;

// One unit of work on a connection: begun when it is made, written by commit(), and rolled
// back when the scope ends without a commit, errors included. A connection holds only one
// transaction, so one that the caller already had open is joined rather than begun, and is
// then committed or rolled back together with this unit's own writes.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Once only: a second commit, or a commit after rollback(), raises a DatabaseError.
    void commit();
    // Ends the unit now instead of at the end of the scope; errors of the database propagate.
    void rollback();

    // Whether the transaction was already open when this unit was made.
    bool joined() const { return joined_; }

private:
    Connection& connection_;
    bool joined_ = false;
    bool done_ = false;
};

} // namespace erp::dataset
