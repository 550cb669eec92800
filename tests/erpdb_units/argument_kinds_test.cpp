// Units called with arguments they cannot read refuse, as Oracle's implicit conversions do,
// instead of answering as if given NULL.

#include "tests/erpdb_units/UnitsDatabase.h"

using erp::erpdb::testing::UnitsDatabase;

TEST(ArgumentKinds, WrongKindsAreErrorsNotNull) {
    UnitsDatabase db(erp::erpdb::CreateOptions::Content::Demo);
    const struct {
        const char* sql;
        const char* code;
    } cases[] = {
        {"SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_TITULO(1006, 'garbage')",
         "ORA-01861"},
        {"SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_TITULO('x', NULL)",
         "ORA-06502"},
        {"SELECT * FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA('abc')", "ORA-06502"},
        {"SELECT * FROM VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO('abc', 1, 0)", "ORA-06502"},
        {"SELECT VELDO_FIN__VALOR_INDICE(2, 'ontem')", "ORA-01861"},
        {"SELECT VELDO__PKG_VELDO__SET_EMPRESA(10000000000)", "ORA-06502"},
        {"SELECT VELDO__PKG_VELDO__SET_EMPRESA(-2147483649)", "ORA-06502"},
        {"SELECT VELDO__PKG_VELDO__SET_EMPRESA(1.5)", "ORA-06502"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.error(c.sql).substr(0, 9), c.code) << c.sql;
    EXPECT_EQ(db.session.company, 0);

    // What the units can read still works: a date as text, a code at the edge of its range.
    EXPECT_EQ(db.scalar("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_TITULO(1006, "
                        "'2026-12-02 00:00:00')"),
              db.scalar("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_TITULO(1006, "
                        "'2026-12-02')"));
    db.exec("SELECT VELDO__PKG_VELDO__SET_EMPRESA(2147483647)");
    EXPECT_EQ(db.scalar("SELECT VELDO__PKG_VELDO__GET_EMPRESA()"), "2147483647");
}
