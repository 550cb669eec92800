// The occurrence items as the resolve and the undo need them: the stored rows written back one
// by one, the memory table of the user's choices loaded from them, and the predicates.
#include "details/RConsoleDivergenciasComprasDetalhe.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "console/WriteRoles.h"
#include "details/DetailsStatements.h"
#include "details/WorkflowStatements.h"
#include "dataset/Value.h"

namespace erp::details {

namespace {

using dataset::FieldType;

const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");

} // namespace

// The names tie this table to the rest: CarregaItensOcorrencias fills a field only when the stored
// query has one of the same name, and the predicates below look theirs up by name. Renaming a
// field here alone would leave it unfilled after a load.
std::vector<dataset::FieldDef> TF_RConsoleDivergenciasComprasDetalhe::memItensOcorenciasFields() {
    return {
        {QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM"), FieldType::Double, 0, true},
        {QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), FieldType::Double},
        {QStringLiteral("ID_NOTA_ENTRADA_DIVERGENCIA"), FieldType::Double},
        {QStringLiteral("TIPO_DIVERGENCIA"), FieldType::String, 2},
        {QStringLiteral("ID_OCORRENCIAS_COMPRAS"), FieldType::Double},
        {QStringLiteral("JUSTIFICATIVA"), FieldType::String, 500},
        {QStringLiteral("NECESSITA_DEVOLUCAO_INTEGRAL"), FieldType::Int8},
        {QStringLiteral("NECESSITA_AJUSTES"), FieldType::Int8},
        {QStringLiteral("NECESSITA_COMPLEMENTO"), FieldType::Int8},
        {QStringLiteral("NECESSITA_DEVOLUCAO_PARCIAL"), FieldType::Int8},
        {QStringLiteral("ACEITA_ENTREGA_PARCIAL"), FieldType::Int8},
        {QStringLiteral("SITUACAO"), FieldType::String, 2},
        {QStringLiteral("USUARIO_CRIACAO"), FieldType::String, 20},
        {QStringLiteral("DATA_CRIACAO"), FieldType::DateTime},
        {QStringLiteral("USUARIO_APROVACAO"), FieldType::String, 20},
        {QStringLiteral("DATA_APROVACAO"), FieldType::DateTime},
        {QStringLiteral("DESCRICAO_DIVERGENCIA"), FieldType::String, 600},
        {QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"), FieldType::String, 27},
        {QStringLiteral("DESCRICAO_SITUACAO"), FieldType::String, 20},
        {QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), FieldType::String, 100},
        {QStringLiteral("NECESSITA_JUSTIFICATIVA"), FieldType::Double},
        {QStringLiteral("NECESSITA_APROVACAO"), FieldType::Double},
        {QStringLiteral("OPERACAO"), FieldType::String, 50},
    };
}

namespace {

// Empty or non-numeric text counts as 0, as the grid's text would.
double numberOf(const dataset::Dataset& data, int record, int field) {
    bool ok = false;
    const double value = dataset::valueToText(data.valueAt(record, field)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? value : 0;
}

// Strips every character up to the space, control characters included, from both ends, so text
// made only of blanks and line breaks comes out empty. A no-break space lies above that range and
// stays. The emptiness test must come first, because front and back need at least one character.
QString trimmedText(const QVariant& value) {
    QString text = dataset::valueToText(value);
    while (!text.isEmpty() && text.front() <= QChar(0x20))
        text.remove(0, 1);
    while (!text.isEmpty() && text.back() <= QChar(0x20))
        text.chop(1);
    return text;
}

} // namespace

void TF_RConsoleDivergenciasComprasDetalhe::configuraItensOcorencias() {
    // Every post of a stored item is written at once, inside whatever transaction is open, and
    // the row read again; a write the database refuses, or that finds no row, raises and stays
    // pending, never marked applied.
    Q_ItensOcorencias.setUpdateTable(QStringLiteral("VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"));
    Q_ItensOcorencias.setCachedUpdates(true);
    Q_ItensOcorencias.setFetchRowSql(itemOcorrenciaFetchRowSql());
    // Runs on each open, so the reopening in CarregaItensOcorrencias goes through this setup
    // again.
    Q_ItensOcorencias.afterOpen = [this](dataset::Dataset&) {
        console::ExcluiCamposAtualizacao(Q_ItensOcorencias, itemOcorrenciaJoinedColumns(), console::noWriteRoles());
        console::DefineCamposChave(Q_ItensOcorencias, {kIdItem});
    };
    Q_ItensOcorencias.afterPost = [this](dataset::Dataset&) { Q_ItensOcorenciasAfterPost(); };
    memItensOcorencias.setCachedUpdates(true);
    memItensOcorencias.setCheckRequired(false);
}

// Only records the flag; neither table is touched here.
void TF_RConsoleDivergenciasComprasDetalhe::setItensEditaveis(bool editable) { itensEditaveis_ = editable; }

// The write has to come first: reading the row again before it would fetch the values from before
// the edit. If applyUpdates raises, the refresh is skipped and the exception goes on to whoever
// posted.
void TF_RConsoleDivergenciasComprasDetalhe::Q_ItensOcorenciasAfterPost() {
    Q_ItensOcorencias.applyUpdates();
    Q_ItensOcorencias.refreshRecord();
}

// Reloads both tables for the current occurrence. The stored rows are opened first, so when that
// query fails the memory table still holds what it had and its handler is still in place.
void TF_RConsoleDivergenciasComprasDetalhe::CarregaItensOcorrencias() {
    Q_ItensOcorencias.close();
    Q_ItensOcorencias.paramByName(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA")).setAsFloat(currentKey(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA")));
    Q_ItensOcorencias.open();

    memItensOcorencias.close();
    memItensOcorencias.open();
    // The justification rule never runs for loaded rows.
    const dataset::Dataset::Handler rule = std::exchange(memItensOcorencias.beforePost, nullptr);
    try {
        memItensOcorencias.disableControls();
        // Stored rows are read by index, which leaves the current record of Q_ItensOcorencias
        // where it is.
        for (int record = 0; record < Q_ItensOcorencias.recordCount(); ++record) {
            memItensOcorencias.append();
            for (int field = 0; field < memItensOcorencias.fieldCount(); ++field) {
                dataset::Field& target = memItensOcorencias.field(field);
                // A memory field with no counterpart in the query is skipped, so the two field
                // lists may differ.
                if (const dataset::Field* source = Q_ItensOcorencias.findField(target.name()))
                    target.setValue(Q_ItensOcorencias.valueAt(record, source->index()));
            }
            memItensOcorencias.post();
        }
        memItensOcorencias.commitUpdates();
        memItensOcorencias.first();
    } catch (...) {
        // Undoes the two temporary changes before passing the error on, as the lines after the
        // block do on success.
        memItensOcorencias.enableControls();
        memItensOcorencias.beforePost = rule;
        throw;
    }
    memItensOcorencias.enableControls();
    memItensOcorencias.beforePost = rule;
}

// True as soon as one row holds exactly 1 in NECESSITA_APROVACAO; empty text counts as 0 through
// numberOf. A closed table answers false, the same as one without rows.
bool TF_RConsoleDivergenciasComprasDetalhe::ExisteItemNecessitaAprovacao() const {
    if (!memItensOcorencias.isActive())
        return false;
    const int aprovacao = memItensOcorencias.fieldByName(QStringLiteral("NECESSITA_APROVACAO")).index();
    for (int record = 0; record < memItensOcorencias.recordCount(); ++record) {
        if (numberOf(memItensOcorencias, record, aprovacao) == 1)
            return true;
    }
    return false;
}

// An item without a chosen occurrence reads as 0, whether the field is empty or holds a zero, and
// one such row is enough for false. A closed or empty table answers true, so true does not prove
// that there are items.
bool TF_RConsoleDivergenciasComprasDetalhe::TodosItensComOcorrencia() const {
    if (!memItensOcorencias.isActive())
        return true;
    const int tipo = memItensOcorencias.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).index();
    for (int record = 0; record < memItensOcorencias.recordCount(); ++record) {
        if (numberOf(memItensOcorencias, record, tipo) == 0)
            return false;
    }
    return true;
}

bool TF_RConsoleDivergenciasComprasDetalhe::JustificativasPreenchidas() const {
    if (!memItensOcorencias.isActive())
        return true;
    const int exige = memItensOcorencias.fieldByName(QStringLiteral("NECESSITA_JUSTIFICATIVA")).index();
    const int texto = memItensOcorencias.fieldByName(QStringLiteral("JUSTIFICATIVA")).index();
    for (int record = 0; record < memItensOcorencias.recordCount(); ++record) {
        if (numberOf(memItensOcorencias, record, exige) == 1 &&
            trimmedText(memItensOcorencias.valueAt(record, texto)).isEmpty())
            return false;
    }
    return true;
}

} // namespace erp::details
