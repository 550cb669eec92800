#pragma once

#include <QString>

namespace erp::erpdb {

struct CreateOptions {
    enum class Content { Empty, Demo, Generated };
    Content content = Content::Demo;
    int occurrences = 0;      // Generated: number of divergence occurrences
    int itemsPerInvoice = 0;  // Generated: items on each invoice
    unsigned seed = 20261215; // Generated: same seed, same database
    bool force = false;       // replace an existing database folder
    QString group;            // share with this Unix group; empty: the owner alone
};

// Creates a database folder: the catalogue SYS.db and one file per ERP schema, with every
// table, index and view, the stored units' own tables, and the content asked for. Refuses
// an existing folder that is not empty unless `force`; on failure leaves nothing half made.
// The folder and its files are private to the owner, or shared with `group`, whatever the
// umask (see FolderAccess.h).
// Throws erp::dataset::DatabaseError.
void createDatabase(const QString& folder, const CreateOptions& options);

} // namespace erp::erpdb
