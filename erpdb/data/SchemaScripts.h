#pragma once

// The DDL scripts compiled into the library (see cmake/EmbedText.cmake): each schema's own
// tables, the tables its stored units keep for themselves, and the catalogue.
namespace erp::erpdb::schema {
extern const char* const kSYSSql;
extern const char* const kVELDOSql;
extern const char* const kVELDO_unitsSql;
extern const char* const kVELDO_MATSql;
extern const char* const kVELDO_MAT_unitsSql;
extern const char* const kVELDO_VENSql;
extern const char* const kVELDO_VEN_unitsSql;
extern const char* const kVELDO_FISSql;
extern const char* const kVELDO_FIS_unitsSql;
extern const char* const kVELDO_FINSql;
extern const char* const kVELDO_FIN_unitsSql;
} // namespace erp::erpdb::schema
