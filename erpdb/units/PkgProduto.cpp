// Package VELDO_VEN.PKG_PRODUTO: the composition of a product as a pipelined function.

#include "erpdb/units/Packages.h"

namespace erp::erpdb::units {

namespace {

// Every component at every level (or down to the depth asked, when positive), with its
// quantity per piece of the product asked. A composition that contains itself is cut where
// it repeats. The warehouse does not change what a product is made of.
std::vector<TableRow> composicao(sqlite3* db, const std::vector<sqlite3_value*>& arguments) {
    const Arguments args(int(arguments.size()), arguments.data());
    const auto product = args.number(0, "produto");
    if (!product)
        return {};
    Statement st(
        db,
        QStringLiteral(
            "WITH RECURSIVE parte(produto, pai, quantidade, nivel, caminho) AS ("
            "  SELECT c.SEQUENCIAL_PRODUTO_FILHO, c.SEQUENCIAL_PRODUTO, c.QUANTIDADE, 1,"
            "         ',' || c.SEQUENCIAL_PRODUTO || ',' || c.SEQUENCIAL_PRODUTO_FILHO || ','"
            "    FROM VELDO_VEN.COMPOSICAO c WHERE c.SEQUENCIAL_PRODUTO = ?1"
            "  UNION ALL"
            "  SELECT c.SEQUENCIAL_PRODUTO_FILHO, c.SEQUENCIAL_PRODUTO, p.quantidade * c.QUANTIDADE,"
            "         p.nivel + 1, p.caminho || c.SEQUENCIAL_PRODUTO_FILHO || ','"
            "    FROM parte p JOIN VELDO_VEN.COMPOSICAO c ON c.SEQUENCIAL_PRODUTO = p.produto"
            "   WHERE instr(p.caminho, ',' || c.SEQUENCIAL_PRODUTO_FILHO || ',') = 0"
            "     AND (?2 <= 0 OR p.nivel < ?2))"
            " SELECT parte.produto, filho.CODIGO_MATERIAL, filho.DESCRICAO, parte.pai, pai.CODIGO_MATERIAL,"
            "        principal.SEQUENCIAL_PRODUTO, principal.CODIGO_MATERIAL, parte.quantidade, parte.nivel"
            "   FROM parte"
            "   LEFT JOIN VELDO_VEN.PRODUTO filho ON filho.SEQUENCIAL_PRODUTO = parte.produto"
            "   LEFT JOIN VELDO_VEN.PRODUTO pai ON pai.SEQUENCIAL_PRODUTO = parte.pai"
            "   LEFT JOIN VELDO_VEN.PRODUTO principal ON principal.SEQUENCIAL_PRODUTO = ?1"
            "  ORDER BY parte.nivel, parte.pai, parte.produto"));
    st.bind(1, *product).bind(2, args.number(2, "nível").value_or(0));
    std::vector<TableRow> rows;
    const auto cell = [&](int column) -> Cell {
        if (st.isNull(column))
            return std::monostate{};
        return st.number(column);
    };
    while (st.next())
        rows.push_back({cell(0), cell(1), st.isNull(2) ? Cell{} : Cell{st.text(2)}, cell(3), cell(4), cell(5),
                        cell(6), cell(7), cell(8)});
    return rows;
}

const TableFunctionLayout kComposicao{
    {
        {"SEQUENCIAL_PRODUTO", "NUMBER(10)"},
        {"CODIGO_MATERIAL", "NUMBER(10)"},
        {"DESCRICAO", "VARCHAR2(100)"},
        {"SEQUENCIAL_PRODUTO_PAI", "NUMBER(10)"},
        {"CODIGO_MATERIAL_PAI", "NUMBER(10)"},
        {"SEQUENCIAL_PRODUTO_PRINCIPAL", "NUMBER(10)"},
        {"CODIGO_MATERIAL_PRINCIPAL", "NUMBER(10)"},
        {"QUANTIDADE", "NUMBER"},
        {"NIVEL", "NUMBER(3)"},
    },
    {"P_SEQUENCIAL_PRODUTO", "P_CODIGO_ALMOXARIFADO", "P_NIVEL"},
    composicao,
};

} // namespace

std::vector<UnitDefinition> pkgProdutoUnits() {
    return {
        {{QStringLiteral("VELDO_VEN.PKG_PRODUTO.PPL_COMPOSICAO"),
          UnitKind::TableFunction,
          {QStringLiteral("P_SEQUENCIAL_PRODUTO"), QStringLiteral("P_CODIGO_ALMOXARIFADO"),
           QStringLiteral("P_NIVEL")}},
         nullptr,
         &kComposicao},
    };
}

} // namespace erp::erpdb::units
