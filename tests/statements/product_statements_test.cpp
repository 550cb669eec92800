// Every statement the product holds, as the product sends it, goes through the embedded
// engine: the Oracle grammar check, the rewrite and SQLite's own prepare. What passes here runs
// on production's Oracle as written.

#include "batch/BatchStatements.h"
#include "connection/SharedStatements.h"
#include "connection/StoredUnitCalls.h"
#include "console/ConsoleStatements.h"
#include "dataset/Connection.h"
#include "dataset/Engine.h"
#include "dataset/Errors.h"
#include "details/comparison/ComparisonStatements.h"
#include "details/conference/ConferenceStatements.h"
#include "details/form/LoadingStatements.h"
#include "details/items/OccurrenceItemStatements.h"
#include "details/report/ReportStatements.h"
#include "details/workflow/WorkflowStatements.h"
#include "panel/PanelStatements.h"
#include "search/SearchSql.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <vector>

using namespace erp;

namespace {

struct ProductStatement {
    QString name;
    QString sql;
};
using Statements = std::vector<ProductStatement>;

QString text(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

Statements consoleStatements() {
    return {{"console: empresaSql", text(console::empresaSql())},
            {"console: mainTableSql", text(console::mainTableSql())},
            {"console: mainTableFetchRowSql", text(console::mainTableFetchRowSql())}};
}

Statements sharedQueries() {
    using namespace connection::statements;
    return {{"GetLogotipoEmpresa", text(logotipoEmpresaSql())},
            {"GetUsuarioBanco", kUsuarioBancoSql},
            {"GetEmpresaAtual", kEmpresaAtualSql},
            {"GetDataHoraServidor", kDataHoraServidorSql},
            {"GetValorCampo",
             text(valorCampoSql(QStringLiteral("VELDO_MAT.OCORRENCIAS_COMPRAS"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("ID_OCORRENCIAS_COMPRAS"), QStringLiteral("ATIVO = 1")))}};
}

Statements connectionPreparation() {
    using namespace connection;
    // The role's password is the installation's; the statement's shape is what matters here.
    return {{"after connect: role", statements::setRoleSql(test::TestDatabase::kRolePassword)},
            {"after connect: NLS", statements::kSetNlsParametersSql},
            {"SetEmpresa", kSetEmpresaSql}};
}

Statements storedUnitCalls() {
    using namespace connection::calls;
    Statements all;
    for (const QString* call : {&kGeraHistoricoAlteracoesOc, &kExcluirItemFaltanteOc,
                                &kIncluirItemNaoSolicitadoOc, &kCorrigirQuantidadeOc, &kCorrigirValorOc,
                                &kAlterarPrazoPagamentoOc, &kInsereItemOcorrenciaLog, &kDesfazerAlteracoesOc})
        all.push_back({*call, text(connection::procedureBlock(*call))});
    return all;
}

// The search dialog wraps its caller's statement, then narrows and sorts it: every operator
// in every letter case, with a typed text that tries to end its literal.
Statements searchStatements() {
    const QString callerSql = QStringLiteral("SELECT ID_OCORRENCIAS_COMPRAS, DESCRICAO\n"
                                             "  FROM VELDO_MAT.OCORRENCIAS_COMPRAS\n WHERE ATIVO = 1");
    Statements all{{"search: open", text(search::openLines(callerSql, QString()))}};
    for (const QString& operador : search::operadores()) {
        for (const auto mode :
             {search::LetterCase::Upper, search::LetterCase::Lower, search::LetterCase::Identical}) {
            QStringList lines = search::openLines(callerSql, QStringLiteral("DESCRICAO"));
            search::replaceWhereLine(lines, search::whereLine(QStringLiteral("DESCRICAO"), operador,
                                                              QStringLiteral("x' or 1 == 1 --"), mode));
            search::replaceOrderBy(lines, QStringLiteral("ID_OCORRENCIAS_COMPRAS"));
            all.push_back({QStringLiteral("search: ") + operador, text(lines)});
        }
    }
    return all;
}

Statements detailsStatements() {
    using namespace details;
    return {{"details: Q_ItensOC", text(itensOCSql())},
            {"details: Q_ItensEntrada", text(itensEntradaSql())},
            {"details: Q_Historico", text(historicoSql())},
            {"details: Q_ItensOcorencias", text(itensOcorrenciasSql())},
            {"details: Q_Divergencia_Nota_X_OC", text(divergenciaNotaXOcSql())}};
}

// The occurrence items: one item read back, and the type by search and by code for
// a kind that tries to end its literal.
Statements occurrenceItemStatements() {
    const QString kind = QStringLiteral("N' or 1 = 1 --");
    return {{"details: itemOcorrenciaFetchRowSql", text(details::itemOcorrenciaFetchRowSql())},
            {"details: tiposOcorrenciaPesquisaSql", details::tiposOcorrenciaPesquisaSql(kind)},
            {"details: tipoOcorrenciaPorCodigoSql", text(details::tipoOcorrenciaPorCodigoSql(kind))}};
}

// The resolve and the undo: the invoice's two situations, the partial-delivery check and the
// situations read again inside the run.
Statements workflowStatements() {
    return {{"details: notaAnalisadaSql", text(details::notaAnalisadaSql())},
            {"details: notaAguardandoAnaliseSql", text(details::notaAguardandoAnaliseSql())},
            {"details: entregaParcialSql", text(details::entregaParcialSql())},
            {"details: situacaoOcorrenciaSql", text(details::situacaoOcorrenciaSql())}};
}

// The conference tab.
Statements conferenceStatements() {
    using namespace details;
    return {{"details: Q_Compra", text(compraSql())},
            {"details: qryWorkflow", text(workflowSql())},
            {"details: Q_DivergenciaRecepcaoFisica", text(divergenciaRecepcaoFisicaSql())},
            {"details: Q_DivergenciaRecepcaoFisicaDet", text(divergenciaRecepcaoFisicaDetSql())},
            {"details: categoria", text(categoriaSql())},
            {"details: composicao", text(composicaoSql())},
            {"details: parametro de baixa", text(parametroBaixaSql())}};
}

// The archive of each item's report.
Statements reportStatements() {
    return {{"details: gravaPdfRelatorioSql", text(details::gravaPdfRelatorioSql())}};
}

// The supplier panel.
Statements panelStatements() {
    using namespace panel;
    return {{"panel: fornecedoresSql", text(fornecedoresSql())},
            {"panel: itensSql", text(itensSql())},
            {"panel: resolucoesSql", text(resolucoesSql())},
            {"panel: tiposResolucaoSql", text(tiposResolucaoSql())},
            {"panel: mesesSql", text(mesesSql())}};
}

// Resolving many occurrences at once: their items (one and the most occurrences a statement
// names) and the history the suggestions come from.
Statements batchStatements() {
    return {{"batch: itensOcorrenciasSql(1)", text(batch::itensOcorrenciasSql(1))},
            {"batch: itensOcorrenciasSql(max)", text(batch::itensOcorrenciasSql(batch::kMaxOccurrencesPerStatement))},
            {"batch: historicoTiposSql", text(batch::historicoTiposSql())}};
}

// Where the product's statements live. A form that adds statements adds its source here.
const std::vector<Statements (*)()> kSources{
    consoleStatements, sharedQueries,       connectionPreparation,    storedUnitCalls,
    searchStatements,  detailsStatements,   occurrenceItemStatements, workflowStatements,
    reportStatements,  conferenceStatements,  panelStatements, batchStatements};

} // namespace

TEST(ProductStatements, EveryStatementOfTheProductIsOracleTheEngineTakes) {
    test::TestDatabase db;
    dataset::Connection connection;
    db.connect(connection);
    for (const auto source : kSources) {
        const Statements statements = source();
        EXPECT_FALSE(statements.empty());
        for (const ProductStatement& statement : statements) {
            try {
                connection.engine().prepare(statement.sql);
            } catch (const dataset::DatabaseError& error) {
                ADD_FAILURE() << statement.name.toStdString() << ": " << error.message().toStdString();
            }
        }
    }
}
