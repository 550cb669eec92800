#include "erpdb/units/ResolutionTracker.h"

#include "dataset/Errors.h"
#include "erpdb/Session.h"
#include "erpdb/units/OrderChangeLog.h"

namespace erp::erpdb::units {

namespace {

// Moves a change recorded under a guess to `to`: its logged values after those `to` already
// has, the mark that its resolution began, and its history line.
void moveGuess(CallContext& call, const GuessedAttribution& guess, double to) {
    const OrderKey order{guess.orderYear, guess.orderNumber};
    const double last = queryNumber(call.db,
                                    QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA), 0)"
                                                   "  FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"
                                                   " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
                                    {to})
                            .value_or(0);
    execute(call.db,
            QStringLiteral("UPDATE VELDO_MAT.OC_RESOLUCAO_ALTERACAO"
                           "   SET ID_NOTA_ENTRADA_OCORRENCIA = ?2, SEQUENCIA = SEQUENCIA - ?3 + ?4"
                           " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1 AND SEQUENCIA >= ?3"),
            {guess.occurrence, to, guess.firstSequence, last + 1});
    markResolutionStarted(call, to, order);
    if (guess.markedResolution)
        execute(call.db,
                QStringLiteral(
                    "DELETE FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
                {guess.occurrence});
    if (guess.historyLine != 0) {
        Statement line(
            call.db,
            QStringLiteral("UPDATE VELDO_MAT.ORDEM_COMPRA_HISTORICO"
                           "   SET ID_NOTA_ENTRADA_OCORRENCIA = ?2, DESCRICAO = replace(DESCRICAO, ?3, ?4)"
                           " WHERE ID_ORDEM_COMPRA_HISTORICO = ?1"));
        line.bind(1, guess.historyLine).bind(2, to);
        line.bind(3, QStringLiteral("(ocorrência %1)").arg(numberText(guess.occurrence)));
        line.bind(4, QStringLiteral("(ocorrência %1)").arg(numberText(to)));
        line.run();
    }
}

bool belongsTo(sqlite3* db, double occurrence, double invoice, const OrderKey& order) {
    return queryNumber(
               db,
               QStringLiteral("SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
                              " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1 AND SEQUENCIAL_NOTA_ENTRADA = ?2"
                              "   AND ANO_ORDEM_COMPRA = ?3 AND NUMERO_ORDEM_COMPRA = ?4"),
               {occurrence, invoice, order.year, order.number})
        .has_value();
}

void occurrenceWritten(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    CallContext call{sqlite3_context_db_handle(ctx), static_cast<Session*>(sqlite3_user_data(ctx))};
    try {
        noteOccurrenceInWork(call, sqlite3_value_double(argv[0]));
        sqlite3_result_null(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

int transactionCommitted(void* session) {
    static_cast<Session*>(session)->endTransaction();
    return 0;
}

void transactionRolledBack(void* session) {
    static_cast<Session*>(session)->endTransaction();
}

} // namespace

void installResolutionTracking(sqlite3* db, Session* session) {
    if (sqlite3_create_function_v2(db, "ERP_OCORRENCIA_EM_TRABALHO", 1, SQLITE_UTF8, session,
                                   occurrenceWritten, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw dataset::DatabaseError(
            QStringLiteral("Não foi possível instalar o acompanhamento das resoluções: %1")
                .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    // Temporary: they belong to this connection, like the function they call, and leave the
    // database files as they are.
    const char* const triggers =
        "CREATE TEMP TRIGGER IF NOT EXISTS ERP_OCORR_ITEM_EM_TRABALHO"
        " AFTER UPDATE ON VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
        " BEGIN SELECT ERP_OCORRENCIA_EM_TRABALHO(NEW.ID_NOTA_ENTRADA_OCORRENCIA); END;"
        "CREATE TEMP TRIGGER IF NOT EXISTS ERP_OCORRENCIA_EM_TRABALHO"
        " AFTER UPDATE ON VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
        " BEGIN SELECT ERP_OCORRENCIA_EM_TRABALHO(NEW.ID_NOTA_ENTRADA_OCORRENCIA); END;";
    char* message = nullptr;
    if (sqlite3_exec(db, triggers, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw dataset::DatabaseError(
            QStringLiteral("Não foi possível instalar o acompanhamento das resoluções: %1").arg(text));
    }
    if (session) {
        sqlite3_commit_hook(db, transactionCommitted, session);
        sqlite3_rollback_hook(db, transactionRolledBack, session);
    }
}

void noteOccurrenceInWork(CallContext& call, double occurrence) {
    if (!call.session)
        return;
    Session& session = *call.session;
    session.occurrenceInWork = occurrence;
    if (!session.guessed)
        return;
    const GuessedAttribution guess = *session.guessed;
    if (guess.occurrence == occurrence) {
        session.guessed.reset(); // the guess was right
        return;
    }
    if (!belongsTo(call.db, occurrence, guess.invoice, OrderKey{guess.orderYear, guess.orderNumber}))
        return; // some other occurrence's write; the guess waits for its own
    moveGuess(call, guess, occurrence);
    session.guessed.reset();
}

OccurrenceChoice occurrenceOfPaymentTerms(CallContext& call, double invoice, const OrderKey& order) {
    if (call.session && call.session->occurrenceInWork &&
        belongsTo(call.db, *call.session->occurrenceInWork, invoice, order))
        return {*call.session->occurrenceInWork, true};
    Statement st(
        call.db,
        QStringLiteral(
            "SELECT o.ID_NOTA_ENTRADA_OCORRENCIA, COUNT(*) OVER ()"
            "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o"
            " WHERE o.SEQUENCIAL_NOTA_ENTRADA = ?1"
            "   AND o.ANO_ORDEM_COMPRA = ?2 AND o.NUMERO_ORDEM_COMPRA = ?3"
            " ORDER BY o.SITUACAO = 'R',"
            "          EXISTS (SELECT 1 FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA i"
            "                   WHERE i.ID_NOTA_ENTRADA_OCORRENCIA = o.ID_NOTA_ENTRADA_OCORRENCIA) DESC,"
            "          o.ID_NOTA_ENTRADA_OCORRENCIA DESC"
            " LIMIT 1"));
    st.bind(1, invoice).bind(2, order.year).bind(3, order.number);
    if (!st.next())
        raise(kMismatch, QStringLiteral("A nota de entrada %1 não tem ocorrência da Ordem de Compra %2.")
                             .arg(numberText(invoice), order.label()));
    // The best guess among several: an unresolved one, whose resolution has begun, the latest.
    return {st.number(0), st.number(1) == 1};
}

void rememberGuess(CallContext& call, const OccurrenceChoice& choice, double invoice, const OrderKey& order,
                   double firstSequence, double historyLine, bool markedResolution) {
    if (choice.certain || !call.session)
        return;
    call.session->guessed = GuessedAttribution{choice.occurrence, invoice,     order.year,      order.number,
                                               firstSequence,     historyLine, markedResolution};
}

} // namespace erp::erpdb::units
