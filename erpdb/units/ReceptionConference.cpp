#include "erpdb/units/ReceptionConference.h"

#include "erpdb/units/UnitSupport.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace erp::erpdb::units {

namespace {

double rounded(double v) {
    return std::round(v * 1000) / 1000;
}

Amount operator-(Amount a, const Amount& b) {
    return {a.pieces - b.pieces, a.weight - b.weight};
}
Amount operator+(Amount a, const Amount& b) {
    return {a.pieces + b.pieces, a.weight + b.weight};
}

struct Product {
    double material = 0;
    bool kit = false;          // received and shipped by its components
    bool countsPieces = false; // pieces are counted at reception; otherwise one per line
    double kitPieces = 0;      // pieces of all its components
    QString weightUnit;
    std::optional<double> netWeight, packQuantity;
};

class Conference {
public:
    Conference(sqlite3* db, double invoice) : db_(db), invoice_(invoice) {}

    std::vector<ConferenceRow> build() {
        if (!readInvoice())
            return {};
        readReceptionsByMaterial();
        readReceptionsByProduct();
        readReturnReportLots();
        readReinvoicing();
        readComplementaryInvoices();
        readReturnInvoices();
        readStockAdjustments();
        std::vector<ConferenceRow> out;
        for (auto& [material, row] : rows_)
            out.push_back(row);
        return out;
    }

private:
    bool readInvoice() {
        Statement header(
            db_, QStringLiteral("SELECT COALESCE(c.POSSUI_RECEPCAO_MATERIAL, 0)"
                                "  FROM VELDO_MAT.NOTA_ENTRADA ne"
                                "  LEFT JOIN VELDO_MAT.CATEGORIA_NOTA_ENTRADA c"
                                "    ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ne.SEQUENCIAL_CATEGORIA_ENTRADA"
                                " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = ?1"));
        header.bind(1, invoice_);
        if (!header.next())
            return false;
        byMaterial_ = header.integer(0) == 1;

        Statement items(db_, QStringLiteral("SELECT CODIGO_MATERIAL, SUM(COALESCE(QUANTIDADE_CAIXA, 0)),"
                                            "       SUM(COALESCE(QUANTIDADE, 0)), COUNT(QUANTIDADE_CAIXA)"
                                            "  FROM VELDO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ?1"
                                            " GROUP BY CODIGO_MATERIAL"));
        items.bind(1, invoice_);
        while (items.next()) {
            invoiced_.insert(items.number(0));
            ConferenceRow& r = row(items.number(0));
            r.invoiced = true;
            r.invoice = {items.number(1), items.number(2)};
            r.countsPieces = !byMaterial_ && items.integer(3) > 0;
        }
        return true;
    }

    // Receptions name the invoice by number and series; the company and, when the reception
    // names one, the delivering partner must be the invoice's too.
    static QString receptionsOfInvoice() {
        return QStringLiteral(
            " JOIN VELDO_VEN.RECEPCAO_PRODUTO r ON r.ID_RECEPCAO_PRODUTO = i.ID_RECEPCAO_PRODUTO"
            " JOIN VELDO_MAT.NOTA_ENTRADA n"
            "   ON n.NOTA_ENTRADA = r.NUMERO_NOTA_ENTRADA AND n.SERIE = r.SERIE"
            "  AND n.CODIGO_EMPRESA = r.CODIGO_EMPRESA"
            " WHERE n.SEQUENCIAL_NOTA_ENTRADA = ?1"
            "   AND (r.ID_ENTIDADE IS NULL OR r.ID_ENTIDADE IN"
            "        (SELECT f.ID_ENTIDADE FROM VELDO_MAT.FORNECEDOR f"
            "          WHERE f.CODIGO_FORNECEDOR = n.CODIGO_FORNECEDOR))");
    }

    void readReceptionsByMaterial() {
        Statement st(db_, QStringLiteral("SELECT i.CODIGO_MATERIAL, i.QUANTIDADE, COALESCE(i.PESO, 0)"
                                         "  FROM VELDO_VEN.ITEM_RECEPCAO_MATERIAL i") +
                              receptionsOfInvoice());
        st.bind(1, invoice_);
        while (st.next()) {
            const double material = st.number(0);
            const std::optional<double> product = productOfMaterial(material);
            const Product* p = product ? productInfo(*product) : nullptr;
            ConferenceRow& r = row(attribute(material, product));
            r.received = r.received + Amount{receivedPieces(p, st.optNumber(1)), st.number(2)};
        }
    }

    // A product received in place of the one ordered (SEQUENCIAL_PRODUTO_ORIGEM) counts for
    // the ordered one.
    void readReceptionsByProduct() {
        Statement st(db_,
                     QStringLiteral("SELECT i.SEQUENCIAL_PRODUTO, i.SEQUENCIAL_PRODUTO_ORIGEM, i.QUANTIDADE,"
                                    "       COALESCE(i.PESO, 0)"
                                    "  FROM VELDO_VEN.ITEM_RECEPCAO_PRODUTO i") +
                         receptionsOfInvoice());
        st.bind(1, invoice_);
        while (st.next()) {
            const Product* p = productInfo(st.number(0));
            if (!p)
                continue;
            const bool substitute = !st.isNull(1) && st.number(1) != 0;
            const Product* origin = substitute ? productInfo(st.number(1)) : nullptr;
            const double target = !invoiced_.count(p->material) && origin && invoiced_.count(origin->material)
                                      ? origin->material
                                      : attribute(p->material, st.number(0));
            // A kit counts its components' pieces only when it came whole, not as a substitute.
            const double pieces = receivedPieces(p, st.optNumber(2), !substitute);
            row(target).received = row(target).received + Amount{pieces, st.number(3)};
        }
    }

    // Lots of return reports that came back physically count as received, for the product
    // the report item names.
    void readReturnReportLots() {
        Statement st(db_, QStringLiteral(
                              "SELECT bi.SEQUENCIAL_PRODUTO, ild.SEQUENCIAL_PRODUTO, ild.QUANTIDADE,"
                              "       COALESCE(ild.PESO, 0)"
                              "  FROM VELDO_VEN.ITEM_LOTE_DEVOLUCAO ild"
                              "  JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM bi"
                              "    ON bi.ID_BOLETIM_OCORRENCIA_DEV_ITEM = ild.ID_BOLETIM_OCORRENCIA_DEV_ITEM"
                              "  JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV bo"
                              "    ON bo.ID_BOLETIM_OCORRENCIA_DEV = bi.ID_BOLETIM_OCORRENCIA_DEV"
                              " WHERE bo.SEQUENCIAL_NOTA_ENTRADA = ?1"));
        st.bind(1, invoice_);
        while (st.next()) {
            const Product* reported = productInfo(st.number(0));
            if (!reported)
                continue;
            const double target = attribute(reported->material, st.number(0));
            const double pieces = receivedPieces(productInfo(st.number(1)), st.optNumber(2));
            row(target).received = row(target).received + Amount{pieces, st.number(3)};
        }
    }

    // Goods of return reports sent on to customers on new orders instead of coming back; those
    // whose order was already invoiced have left on an outgoing invoice too.
    void readReinvoicing() {
        Statement st(db_, QStringLiteral(
                              "SELECT it.SEQUENCIAL_PRODUTO, it.QUANTIDADE, it.TIPO_UNIDADE_MEDIDA,"
                              "       it.QUANTIDADE_EXPEDIDO, pe.SITUACAO = 'F'"
                              "  FROM VELDO_VEN.ITEM_PEDIDO it"
                              "  JOIN VELDO_VEN.BOLETIM_PEDIDO_REFATURADO bpr"
                              "    ON bpr.SEQUENCIAL_PEDIDO = it.SEQUENCIAL_PEDIDO"
                              "  JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV bo"
                              "    ON bo.ID_BOLETIM_OCORRENCIA_DEV = bpr.ID_BOLETIM_OCORRENCIA_DEV"
                              "  LEFT JOIN VELDO_VEN.PEDIDO pe ON pe.SEQUENCIAL_PEDIDO = it.SEQUENCIAL_PEDIDO"
                              " WHERE bo.SEQUENCIAL_NOTA_ENTRADA = ?1"
                              "   AND bo.REFATURAMENTO = 1 AND bo.RECEPCAO_FISICA = 0"));
        st.bind(1, invoice_);
        while (st.next()) {
            const Product* p = productInfo(st.number(0));
            if (!p)
                continue;
            const double quantity = st.number(1);
            double weight;
            if (st.text(2) == QLatin1String("P"))
                weight = quantity;
            else if (p->weightUnit == QLatin1String("KG"))
                weight = p->netWeight.value_or(0) * quantity;
            else
                weight = p->packQuantity.value_or(0) != 0
                             ? p->netWeight.value_or(0) * quantity / *p->packQuantity
                             : 0;
            const double shipped = st.optNumber(3).value_or(1);
            const Amount amount{shipped == 0 ? 1 : shipped, weight};
            ConferenceRow& r = row(attribute(p->material, st.number(0)));
            r.reinvoiced = r.reinvoiced + amount;
            if (st.integer(4))
                r.outgoing = r.outgoing + amount;
        }
    }

    // Closed invoices that complement this one, from the same partner (the supplier, or the
    // customer for return categories).
    void readComplementaryInvoices() {
        Statement st(
            db_,
            QStringLiteral(
                "SELECT ie.CODIGO_MATERIAL, COALESCE(ie.QUANTIDADE_CAIXA, 0),"
                "       COALESCE(ie.QUANTIDADE, 0)"
                "  FROM VELDO_MAT.NOTA_ENTRADA ne"
                "  JOIN VELDO_MAT.CATEGORIA_NOTA_ENTRADA c"
                "    ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ne.SEQUENCIAL_CATEGORIA_ENTRADA"
                "  JOIN VELDO_MAT.NOTA_ENTRADA nc"
                "    ON nc.NOTA_COMPLEMENTO = ne.NOTA_ENTRADA AND nc.SERIE_COMPLEMENTO = ne.SERIE"
                "  JOIN VELDO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_NOTA_ENTRADA = nc.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = ?1 AND nc.SITUACAO = 'F'"
                "   AND CASE c.DEVOLUCAO WHEN 0 THEN ne.CODIGO_FORNECEDOR ELSE ne.CODIGO_CLIENTE END"
                "     = CASE c.DEVOLUCAO WHEN 0 THEN nc.CODIGO_FORNECEDOR ELSE nc.CODIGO_CLIENTE END"));
        st.bind(1, invoice_);
        while (st.next()) {
            ConferenceRow& r = row(attributeMaterial(st.number(0)));
            r.complement = r.complement + Amount{st.number(1), st.number(2)};
        }
    }

    // Return invoices of this entry whose outgoing invoice has been issued.
    void readReturnInvoices() {
        Statement st(
            db_, QStringLiteral(
                     "SELECT ind.CODIGO_MATERIAL, COALESCE(ind.QUANTIDADE_CAIXA_DIGITADA, 0),"
                     "       COALESCE(ind.QUANTIDADE_DIGITADA, 0)"
                     "  FROM VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO ed"
                     "  JOIN VELDO_MAT.ITEM_NOTA_DEVOLUCAO ind"
                     "    ON ind.ID_ENTRADA_NOTA_DEVOLUCAO = ed.ID_ENTRADA_NOTA_DEVOLUCAO"
                     "  JOIN VELDO_MAT.NOTA_DEVOLUCAO nd ON nd.ID_NOTA_DEVOLUCAO = ed.ID_NOTA_DEVOLUCAO"
                     "  JOIN VELDO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = nd.SEQUENCIAL_NOTA_SAIDA"
                     " WHERE ed.SEQUENCIAL_NOTA_ENTRADA = ?1 AND ns.SITUACAO = 'I'"));
        st.bind(1, invoice_);
        while (st.next()) {
            ConferenceRow& r = row(attributeMaterial(st.number(0)));
            r.returned = r.returned + Amount{st.number(1), st.number(2)};
        }
    }

    // Stock adjustments record a quantity only; they belong to the invoice item they name.
    void readStockAdjustments() {
        Statement st(db_,
                     QStringLiteral("SELECT COALESCE(ie.CODIGO_MATERIAL, a.CODIGO_MATERIAL), a.OPERACAO,"
                                    "       COALESCE(a.QUANTIDADE, 0)"
                                    "  FROM VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE a"
                                    "  LEFT JOIN VELDO_MAT.ITEM_ENTRADA ie"
                                    "    ON ie.SEQUENCIAL_ITEM_ENTRADA = a.SEQUENCIAL_ITEM_ENTRADA"
                                    "   AND ie.SEQUENCIAL_NOTA_ENTRADA = a.SEQUENCIAL_NOTA_ENTRADA"
                                    " WHERE a.SEQUENCIAL_NOTA_ENTRADA = ?1 AND a.OPERACAO IN ('E', 'S')"));
        st.bind(1, invoice_);
        while (st.next()) {
            ConferenceRow& r = row(attributeMaterial(st.number(0)));
            const Amount amount{0, st.number(2)};
            if (st.text(1) == QLatin1String("E"))
                r.adjustmentIn = r.adjustmentIn + amount;
            else
                r.adjustmentOut = r.adjustmentOut + amount;
        }
    }

    // The invoice material a received material counts for: itself when invoiced, else the
    // invoiced kit it is a component of (the largest code when several), else itself.
    double attribute(double material, std::optional<double> product) {
        if (invoiced_.count(material) || !product)
            return material;
        auto cached = parents_.find(*product);
        if (cached == parents_.end()) {
            const auto parent = queryNumber(
                db_,
                QStringLiteral("SELECT MAX(prc.CODIGO_MATERIAL)"
                               "  FROM VELDO_VEN.COMPOSICAO c"
                               "  JOIN VELDO_VEN.PRODUTO prc ON prc.SEQUENCIAL_PRODUTO = c.SEQUENCIAL_PRODUTO"
                               " WHERE (c.SEQUENCIAL_PRODUTO_FILHO = ?1 OR c.SEQUENCIAL_PRODUTO = ?1)"
                               "   AND EXISTS (SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA ie2"
                               "                WHERE ie2.CODIGO_MATERIAL = prc.CODIGO_MATERIAL"
                               "                  AND ie2.SEQUENCIAL_NOTA_ENTRADA = ?2)"),
                {*product, invoice_});
            cached = parents_.emplace(*product, parent).first;
        }
        return cached->second.value_or(material);
    }

    double attributeMaterial(double material) { return attribute(material, productOfMaterial(material)); }

    std::optional<double> productOfMaterial(double material) {
        return queryNumber(
            db_,
            QStringLiteral(
                "SELECT MIN(SEQUENCIAL_PRODUTO) FROM VELDO_VEN.PRODUTO WHERE CODIGO_MATERIAL = ?1"),
            {material});
    }

    const Product* productInfo(double product) {
        auto found = products_.find(product);
        if (found != products_.end())
            return found->second ? &*found->second : nullptr;
        Statement st(
            db_, QStringLiteral("SELECT p.CODIGO_MATERIAL, p.ROMANEIO_COMPOSICAO,"
                                "       COALESCE(p.APURACAO_QUANTIDADE_EXPEDIDA, 0),"
                                "       (SELECT COALESCE(SUM(c.QUANTIDADE), 0) FROM VELDO_VEN.COMPOSICAO c"
                                "         WHERE c.SEQUENCIAL_PRODUTO = p.SEQUENCIAL_PRODUTO),"
                                "       COALESCE(p.CODIGO_UNIDADE_PESO, p.CODIGO_UNIDADE_MEDIDA),"
                                "       p.PESO_LIQUIDO, p.QUANTIDADE_EMBALAGEM"
                                "  FROM VELDO_VEN.PRODUTO p WHERE p.SEQUENCIAL_PRODUTO = ?1"));
        st.bind(1, product);
        std::optional<Product> info;
        if (st.next())
            info = Product{st.number(0),         st.integer(1) == 1, st.integer(2) != 0, st.number(3),
                           st.text(4).toUpper(), st.optNumber(5),    st.optNumber(6)};
        const auto& stored = products_.emplace(product, info).first->second;
        return stored ? &*stored : nullptr;
    }

    // Pieces a reception line stands for: a kit counts all its components' pieces; a product
    // whose pieces are not counted counts one per line; otherwise the counted quantity.
    static double receivedPieces(const Product* p, std::optional<double> counted, bool kitRule = true) {
        if (p && p->kit && kitRule)
            return p->kitPieces;
        if (!p || !p->countsPieces)
            return 1;
        return counted && *counted != 0 ? *counted : 1;
    }

    ConferenceRow& row(double material) {
        auto found = rows_.find(material);
        if (found != rows_.end())
            return found->second;
        ConferenceRow r;
        r.material = material;
        Statement st(
            db_,
            QStringLiteral(
                "SELECT m.NOME,"
                "       COALESCE(m.PERCENTUAL_TOLERANCIA,"
                "                (SELECT p.PERCENTUAL_TOLERANCIA FROM VELDO_MAT.NOTA_ENTRADA_PARAMETROS p"
                "                  WHERE p.CODIGO_EMPRESA = ne.CODIGO_EMPRESA),"
                "                (SELECT v.PERCENTUAL_TOLERANCIA_RECEPCAO FROM VELDO_VEN.PARAMETROS v"
                "                  WHERE v.CODIGO_EMPRESA = ne.CODIGO_EMPRESA),"
                "                0)"
                "  FROM VELDO_MAT.NOTA_ENTRADA ne"
                "  LEFT JOIN VELDO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ?2"
                " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = ?1"));
        st.bind(1, invoice_).bind(2, material);
        if (st.next()) {
            r.description = st.text(0);
            r.tolerance = st.number(1);
        }
        return rows_.emplace(material, r).first->second;
    }

    sqlite3* db_;
    double invoice_;
    bool byMaterial_ = false;
    std::set<double> invoiced_;
    std::map<double, ConferenceRow> rows_;
    std::map<double, std::optional<Product>> products_;
    std::map<double, std::optional<double>> parents_;
};

} // namespace

Amount ConferenceRow::difference() const {
    const Amount receivedSide = received + reinvoiced + adjustmentOut - adjustmentIn;
    const Amount invoicedSide = invoice + complement - returned;
    const Amount d = receivedSide - invoicedSide;
    return {rounded(d.pieces), rounded(d.weight)};
}

QString ConferenceRow::howToResolve() const {
    const Amount d = difference();
    const auto beyond = [&](double diff, double base) {
        return std::fabs(diff) > std::fabs(base) * tolerance / 100 + 0.0005;
    };
    const double weightCheck = beyond(d.weight, invoice.weight) ? d.weight : 0;
    const double piecesCheck = countsPieces && beyond(d.pieces, invoice.pieces) ? d.pieces : 0;
    const double decisive = weightCheck != 0 ? weightCheck : piecesCheck;

    if (!invoiced)
        return QStringLiteral(
            "Material recebido sem constar na nota: devolva-o ao fornecedor ou solicite NF de complemento.");
    if (decisive < 0)
        return QStringLiteral(
            "Recebido a menos que o faturado: emita NF de devolução parcial, refature a diferença "
            "ou lance um ajuste de saída.");
    if (decisive > 0)
        return QStringLiteral(
            "Recebido a mais que o faturado: solicite ao fornecedor NF de complemento ou lance um "
            "ajuste de entrada.");
    if (d.weight == 0 && (!countsPieces || d.pieces == 0))
        return QStringLiteral("Sem divergência.");
    return QStringLiteral("Diferença dentro da tolerância de %1%; nenhuma ação necessária.")
        .arg(numberText(tolerance));
}

std::vector<ConferenceRow> receptionConference(sqlite3* db, double invoice) {
    return Conference(db, invoice).build();
}

} // namespace erp::erpdb::units
