/*
 * Boils the rows of the comparison statement down to one answer per material, kept in byMaterial_.
 * load() runs the statement, lets the first row of each material decide and builds the explanation
 * texts up front, so verdict() needs only a hash lookup and the grid column's name to answer for a
 * cell. Both turn material codes into keys through materialKey(), which makes them meet. While
 * byMaterial_ is empty, verdict() reports every material as unmatched, so a caller has to know
 * that a comparison is loaded before asking.
 */
#include "details/comparison/DivergenceComparison.h"

#include "dataset/Query.h"
#include "dataset/Value.h"
#include "details/comparison/ComparedItem.h"
#include "details/comparison/ComparisonStatements.h"
#include "details/comparison/ItemGridColumns.h"

#include <QLatin1StringView>
#include <cmath>

namespace erp::details {

// What the first comparison row of a material says about each grid column.
struct DivergenceComparison::MaterialFlags {
    // Indexed by Check; a check that agrees keeps the default Verdict, not divergent and without
    // text.
    std::array<Verdict, kCheckCount> checks;
};

namespace {

// The comparison statement's column pairs and flag of each check, in Check order.
struct CheckColumns {
    const char* invoiceSide;
    const char* orderSide;
    const char* flag;
};
// Entries must follow the order of the Check enumerators, because load() casts the position back
// to a Check: position 1 is Check::Valor and so reads DIVERGENCIA_VALOR.
constexpr std::array<CheckColumns, kCheckCount> kCheckColumns{{
    {"QUANTIDADE_NOTA", "QUANTIDADE_OC", "DIVERGENCIA_QTDE"},
    {"VALOR_NOTA", "VALOR_OC", "DIVERGENCIA_VALOR"},
    {"UNIDADE_NOTA", "UNIDADE_OC", "DIVERGENCIA_UNIDADE"},
    {"VALOR_TOTAL_NOTA", "VALOR_TOTAL_OC", "DIVERGENCIA_VALOR_TOTAL"},
    {"FRETE_NOTA", "FRETE_OC", "DIVERGENCIA_FRETE"},
    {"ACRESCIMOS_NOTA", "ACRESCIMOS_OC", "DIVERGENCIA_ACRESCIMOS"},
    {"DESCONTOS_NOTA", "DESCONTOS_OC", "DIVERGENCIA_DESCONTOS"},
    {"VALOR_ICMS_ST_NOTA", "VALOR_ICMS_ST_OC", "DIVERGENCIA_VALOR_ICMS_ST"},
    {"VALOR_IPI_NOTA", "VALOR_IPI_OC", "DIVERGENCIA_VALOR_IPI"},
}};

// Which check paints a grid column; "Código", "Material" and the hidden columns have none.
std::optional<Check> checkOfColumn(ItemSide side, const QString& gridColumnName) {
    for (const ItemGridColumn& column : kItemGridColumns) {
        if (gridColumnName == QLatin1StringView(side == ItemSide::Order ? column.order : column.invoice))
            return column.check;
    }
    // A name the table does not list ends here without an error, so a grid column renamed
    // elsewhere merely loses its highlighting.
    return std::nullopt;
}

// Material codes travel as doubles; a null code is 0, which no material has.
qint64 materialKey(const QVariant& code) {
    // Rounding keeps a code that arrives as 1233.9999999 on key 1234, where truncation would give
    // 1233.
    return dataset::isNull(code) ? 0 : qint64(std::llround(code.toDouble()));
}

int column(const dataset::Query& query, const char* name) {
    return query.fieldByName(QLatin1StringView(name)).index();
}

} // namespace

void DivergenceComparison::load(dataset::Connection& connection, double sequencialNotaEntrada) {
    // Emptied before the query runs, so a database error leaves no answers of an earlier invoice
    // behind.
    clear();
    dataset::Query query(connection);
    query.setSqlLines(divergenciaNotaXOcSql());
    query.paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(sequencialNotaEntrada);
    // Counted before open(), so a statement that fails counts too.
    ++statementsRun_;
    query.open();

    // Column positions are looked up by name once, after open(), and the row loop then reads by
    // position.
    std::array<int, kCheckCount> invoiceSide{}, orderSide{}, flag{};
    for (int i = 0; i < kCheckCount; ++i) {
        invoiceSide[size_t(i)] = column(query, kCheckColumns[size_t(i)].invoiceSide);
        orderSide[size_t(i)] = column(query, kCheckColumns[size_t(i)].orderSide);
        flag[size_t(i)] = column(query, kCheckColumns[size_t(i)].flag);
    }
    const int material = column(query, "CODIGO_MATERIAL");
    const int invoiceKey = column(query, "SEQUENCIAL_NOTA_ENTRADA");
    const int invoiceNumber = column(query, "NOTA_ENTRADA");
    const int quantity = column(query, "QUANTIDADE_ITEM_NOTA");
    const int converted = column(query, "QUANTIDADE_CONVERSAO_NOTA");
    const int discount = column(query, "DESCONTO_ITEM_NOTA");
    const int freight = column(query, "FRETE_ITEM_NOTA");
    const int otherDiscounts = column(query, "OUTROS_DESCONTOS_OC");
    const int updatedPrice = column(query, "VALOR_ATUALIZADO_OC");
    const int index = column(query, "CODIGO_INDICE_OC");
    const int indexName = column(query, "DESCRICAO_INDICE_OC");

    // Rows come by material, the current invoice's first: the first row of a material decides.
    // Most materials agree in every check: they share one answer, and only the values of a
    // divergent material are read to explain it.
    const auto agreeing = std::make_shared<const MaterialFlags>();
    for (int row = 0; row < query.recordCount(); ++row) {
        const qint64 key = materialKey(query.valueAt(row, material));
        if (byMaterial_.contains(key))
            continue;
        ComparedItem item;
        bool divergent = false;
        // Runs through all the checks without stopping at the first difference, since each flag is
        // needed again below.
        for (size_t i = 0; i < size_t(kCheckCount); ++i) {
            item.flags[i] = query.valueAt(row, flag[i]).toInt() == 1;
            divergent = divergent || item.flags[i];
        }
        if (!divergent) {
            // An agreeing material has to be stored as well: verdict() takes a missing key for a
            // material without counterpart.
            byMaterial_.insert(key, agreeing);
            continue;
        }
        // False only when the current invoice has no row for this material, as its own rows sort
        // first.
        item.ownInvoice = query.valueAt(row, invoiceKey).toDouble() == sequencialNotaEntrada;
        item.notaEntrada = query.valueAt(row, invoiceNumber);
        for (size_t i = 0; i < size_t(kCheckCount); ++i) {
            item.invoiceSide[i] = query.valueAt(row, invoiceSide[i]);
            item.orderSide[i] = query.valueAt(row, orderSide[i]);
        }
        item.quantidadeItem = query.valueAt(row, quantity);
        item.quantidadeConversao = query.valueAt(row, converted);
        item.descontoItem = query.valueAt(row, discount);
        item.freteItem = query.valueAt(row, freight);
        item.outrosDescontosOc = query.valueAt(row, otherDiscounts);
        item.valorAtualizadoOc = query.valueAt(row, updatedPrice);
        item.codigoIndiceOc = query.valueAt(row, index);
        item.descricaoIndiceOc = query.valueAt(row, indexName);

        // The item must be complete by now, since the explanations draw on it. If only quantity
        // differs, say 10 against 12, checks[0] gets a text and the other eight stay default.
        auto flags = std::make_shared<MaterialFlags>();
        for (int i = 0; i < kCheckCount; ++i) {
            if (item.flags[size_t(i)])
                flags->checks[size_t(i)] = Verdict{true, explainDivergence(item, Check(i))};
        }
        byMaterial_.insert(key, std::move(flags));
    }
}

void DivergenceComparison::clear() {
    byMaterial_.clear();
}

Verdict DivergenceComparison::verdict(ItemSide side, const QVariant& codigoMaterial,
                                      const QString& gridColumnName) const {
    const auto found = byMaterial_.constFind(materialKey(codigoMaterial));
    // Tested before the column is looked at, so the whole row is painted; the text names the side
    // on which the material is missing.
    if (found == byMaterial_.constEnd()) {
        return Verdict{true, side == ItemSide::Invoice
                                 ? QStringLiteral("Material sem correspondente na ordem de compra")
                                 : QStringLiteral("Material sem correspondente na nota de entrada")};
    }
    const std::optional<Check> check = checkOfColumn(side, gridColumnName);
    return check ? (*found)->checks[size_t(*check)] : Verdict{};
}

} // namespace erp::details
