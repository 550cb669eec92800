// Package VELDO_MAT.PKG_NOTA_ENTRADA: the physical-reception conference of an invoice as a
// pipelined function.

#include "erpdb/units/Packages.h"
#include "erpdb/units/ReceptionConference.h"

namespace erp::erpdb::units {

namespace {

std::vector<TableRow> divergenciaNota(sqlite3* db, const std::vector<sqlite3_value*>& arguments) {
    const auto invoice =
        Arguments(int(arguments.size()), arguments.data()).number(0, "sequencial da nota de entrada");
    if (!invoice)
        return {};
    std::vector<TableRow> rows;
    for (const ConferenceRow& r : receptionConference(db, *invoice)) {
        const Amount d = r.difference();
        rows.push_back({r.material,
                        r.description,
                        r.tolerance,
                        r.invoice.pieces,
                        r.invoice.weight,
                        r.received.pieces,
                        r.received.weight,
                        r.reinvoiced.pieces,
                        r.reinvoiced.weight,
                        r.adjustmentIn.pieces,
                        r.adjustmentIn.weight,
                        r.adjustmentOut.pieces,
                        r.adjustmentOut.weight,
                        r.outgoing.pieces,
                        r.outgoing.weight,
                        r.complement.pieces,
                        r.complement.weight,
                        r.returned.pieces,
                        r.returned.weight,
                        d.pieces,
                        d.weight,
                        r.howToResolve()});
    }
    return rows;
}

const TableFunctionLayout kDivergenciaNota{
    {
        {"CODIGO_MATERIAL", "NUMBER(10)"}, {"DESCRICAO_MATERIAL", "VARCHAR2(100)"},
        {"TOLERANCIA", "NUMBER(15,2)"},    {"QTDE_NOTA", "NUMBER"},
        {"PESO_NOTA", "NUMBER"},           {"QTDE_RECEPCAO", "NUMBER"},
        {"PESO_RECEPCAO", "NUMBER"},       {"QTDE_REFATURAMENTO", "NUMBER"},
        {"PESO_REFATURAMENTO", "NUMBER"},  {"AJUSTE_ENTRADA_PC", "NUMBER"},
        {"AJUSTE_ENTRADA", "NUMBER"},      {"AJUSTE_SAIDA_PC", "NUMBER"},
        {"AJUSTE_SAIDA", "NUMBER"},        {"QUANTIDADE_SAIDA", "NUMBER"},
        {"PESO_SAIDA", "NUMBER"},          {"QTDE_NF_COMPLEMENTO", "NUMBER"},
        {"PESO_NF_COMPLEMENTO", "NUMBER"}, {"QTDE_NF_DEVOLUCAO", "NUMBER"},
        {"PESO_NF_DEVOLUCAO", "NUMBER"},   {"DIFERENCA_QTDE", "NUMBER"},
        {"DIFERENCA_PESO", "NUMBER"},      {"COMO_RESOLVER", "VARCHAR2(4000)"},
    },
    {"P_SEQUENCIAL_NOTA_ENTRADA"},
    divergenciaNota,
};

} // namespace

std::vector<UnitDefinition> pkgNotaEntradaUnits() {
    return {
        {{QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA"),
          UnitKind::TableFunction,
          {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")}},
         nullptr,
         &kDivergenciaNota},
    };
}

} // namespace erp::erpdb::units
