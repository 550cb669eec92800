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

// One schema's file: its own tables, then the tables its stored units keep for themselves.
struct SchemaScript {
    const char* name;
    const char* tables;
    const char* units;
};

// In the order of sqlite::erpSchemaNames().
inline const SchemaScript (&schemaScripts())[5] {
    static const SchemaScript scripts[] = {
        {"VELDO", kVELDOSql, kVELDO_unitsSql},
        {"VELDO_MAT", kVELDO_MATSql, kVELDO_MAT_unitsSql},
        {"VELDO_VEN", kVELDO_VENSql, kVELDO_VEN_unitsSql},
        {"VELDO_FIS", kVELDO_FISSql, kVELDO_FIS_unitsSql},
        {"VELDO_FIN", kVELDO_FINSql, kVELDO_FIN_unitsSql},
    };
    return scripts;
}
} // namespace erp::erpdb::schema
