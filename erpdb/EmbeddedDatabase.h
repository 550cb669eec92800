#pragma once

namespace erp::erpdb {

// Makes "sqlite:<folder>" connections open the embedded ERP database. Call once at start-up
// (the plug-in, the erpdb tool and the tests do); calling again changes nothing.
void registerEmbeddedDatabase();

} // namespace erp::erpdb
