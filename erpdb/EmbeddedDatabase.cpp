#include "erpdb/EmbeddedDatabase.h"

#include "dataset/Connection.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/ErpExtension.h"

namespace erp::erpdb {

void registerEmbeddedDatabase() {
    dataset::Connection::registerEngine(QStringLiteral("sqlite"), [] {
        return std::make_unique<sqlite::SqliteEngine>(std::make_unique<ErpExtension>());
    });
}

} // namespace erp::erpdb
