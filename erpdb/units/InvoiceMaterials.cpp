#include "erpdb/units/InvoiceMaterials.h"

#include "erpdb/units/UnitSupport.h"

#include <cmath>

namespace erp::erpdb::units {

double InvoiceMaterial::netUnitPrice() const {
    if (quantity <= 0)
        return listedPrice;
    return std::round((total - discount) / quantity * 10000) / 10000;
}

std::vector<InvoiceMaterial> invoiceMaterials(sqlite3* db, double invoice) {
    Statement st(
        db,
        QStringLiteral(
            "SELECT ie.CODIGO_MATERIAL,"
            "       SUM(CASE WHEN COALESCE(ie.QUANTIDADE_CONVERSAO, 0) > 0"
            "                THEN ie.QUANTIDADE_CONVERSAO ELSE ie.QUANTIDADE END),"
            "       SUM(COALESCE(ie.VALOR_TOTAL, 0)), SUM(COALESCE(ie.DESCONTO_NOTA, 0)),"
            "       SUM(ie.VALOR_FRETE), SUM(ie.ACRESCIMO_NOTA), SUM(ie.VALOR_IPI), SUM(ie.VALOR_ICMS_ST),"
            "       MAX(COALESCE(ie.UNIDADE_ENTRADA, ie.CODIGO_UNIDADE_MEDIDA)), MAX(ie.VALOR_UNITARIO)"
            "  FROM VELDO_MAT.ITEM_ENTRADA ie"
            " WHERE ie.SEQUENCIAL_NOTA_ENTRADA = ?1"
            " GROUP BY ie.CODIGO_MATERIAL"
            " ORDER BY MIN(ie.SEQUENCIAL_ITEM_ENTRADA)"));
    st.bind(1, invoice);
    std::vector<InvoiceMaterial> materials;
    while (st.next()) {
        InvoiceMaterial m;
        m.material = st.number(0);
        m.quantity = st.number(1);
        m.total = st.number(2);
        m.discount = st.number(3);
        m.freight = st.optNumber(4);
        m.additions = st.optNumber(5);
        m.ipi = st.optNumber(6);
        m.icmsSt = st.optNumber(7);
        m.unit = st.text(8);
        m.listedPrice = st.number(9);
        materials.push_back(m);
    }
    return materials;
}

const InvoiceMaterial* findMaterial(const std::vector<InvoiceMaterial>& materials, double material) {
    for (const InvoiceMaterial& m : materials)
        if (m.material == material)
            return &m;
    return nullptr;
}

} // namespace erp::erpdb::units
