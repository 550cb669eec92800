/*
 * Brings a purchase order into line with an invoice on behalf of an occurrence: items are deleted,
 * added or corrected in quantity or price, and the payment installments are replaced. The item
 * functions share one path: prepareChange refuses what may not change, an OrderChangeRecorder is
 * built before the first write, rows and their history lines are written, the order's totals are
 * recomputed if something changed, and record() closes the log. That order matters because only
 * what happens between the recorder's construction and record() can be undone later. Changing the
 * payment terms follows a similar path, but it finds its occurrence itself and leaves the order's
 * totals alone.
 */
#include "erpdb/units/OrderChanges.h"

#include "erpdb/units/InvoiceMaterials.h"
#include "erpdb/units/OrderChangeLog.h"
#include "erpdb/units/PaymentTerms.h"
#include "erpdb/units/PriceIndex.h"
#include "erpdb/units/ResolutionTracker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace erp::erpdb::units {

namespace {

// An order item as it stood when orderItems read it. The correction loops rely on these old values
// after the row has been updated, to scale amounts and to word the history, so a copy is not
// refreshed along the way.
struct OrderItem {
    double id = 0;
    double material = 0;
    double quantity = 0;
    // Empty when the column is NULL, which the history shows differently from a price of zero.
    std::optional<double> unitPrice;
    double discounts = 0; // all three discounts of the item, as the order's total counts them

    // The unit price at which the item is worth `netUnitPrice` a unit once its own discounts
    // are taken off: the discounts stay where they are and count once.
    double unitPriceFor(double netUnitPrice) const {
        // The discounts are amounts for the whole quantity, so they are spread per unit before
        // being added back. With a net price of 9.50, discounts of 5.00 and a quantity of 10, the
        // result is 9.50 + 0.50 = 10.00. An item without quantity has nothing to spread over and
        // gets the net price itself, rounded to four decimals.
        const double perUnit = quantity > 0 ? discounts / quantity : 0;
        return std::round((netUnitPrice + perUnit) * 10000) / 10000;
    }
};

// Reads the whole list into memory before returning, so callers can delete or update items while
// looping over it. The order by id also decides which item is served first when several share one
// invoiced quantity.
std::vector<OrderItem> orderItems(sqlite3* db, const OrderKey& order) {
    Statement st(db, QStringLiteral("SELECT ID_ITEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO,"
                                    "       COALESCE(DESCONTO_VALOR, 0) + COALESCE(DESCONTO_PROMOCIONAL, 0)"
                                    "       + COALESCE(DESCONTO_OUTROS, 0)"
                                    "  FROM VELDO_MAT.ITEM_COMPRA"
                                    " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                                    " ORDER BY ID_ITEM_COMPRA"));
    // The bound positions match the order's key, year before number; the statements below that
    // address an order by its key keep the same pairing.
    st.bind(1, order.year).bind(2, order.number);
    std::vector<OrderItem> items;
    while (st.next())
        items.push_back({st.number(0), st.number(1), st.number(2), st.optNumber(3), st.number(4)});
    return items;
}

// The item's amounts that follow its quantity: its taxes (IPI, ICMS-ST), discounts, surcharge
// and freight are kept as amounts for the whole quantity. The assignments scale each by the new
// quantity (?2) over the old one (?3), rounded to cents as the columns hold them. An empty or
// zero amount stays as it is, and so does every amount of an item that had no quantity.
QString proportionalAmounts() {
    // Each piece starts with a comma because the text is appended to a SET list that already has
    // assignments. An UPDATE evaluates its right-hand sides on the old row, so the order of the
    // columns has no influence. A tax of 30.00 on a quantity going from 10 to 8 becomes 30 * 8 /
    // 10 = 24.00.
    QString assignments;
    for (const char* column : {"VALOR_IPI", "VALOR_ICMS_ST", "DESCONTO_VALOR", "DESCONTO_PROMOCIONAL",
                               "DESCONTO_OUTROS", "ACRESCIMO_VALOR", "FRETE"})
        assignments +=
            QStringLiteral(", %1 = CASE WHEN ?3 > 0 AND %1 <> 0 THEN ROUND(%1 * ?2 / ?3, 2) ELSE %1 END")
                .arg(QLatin1String(column));
    return assignments;
}

bool sameAmount(double a, double b, double precision) {
    return std::fabs(a - b) < precision / 2;
}

QString priceText(std::optional<double> price) {
    return price ? numberText(*price) : QStringLiteral("(vazio)");
}

// Checks shared by every change: the order may change, the occurrence is about it (and about
// the invoice, when the caller names one).
Occurrence prepareChange(CallContext& call, const OrderKey& order, double occurrenceId,
                         std::optional<double> invoice = std::nullopt) {
    // These checks come before the recorder is built and before the first write, so a refused
    // change has not touched the order's items.
    requireOpenOrder(call.db, order);
    const Occurrence occurrence = requireOccurrence(call.db, occurrenceId);
    requireOccurrenceOfOrder(occurrence, order);
    if (invoice)
        requireOccurrenceOfInvoice(occurrence, *invoice);
    return occurrence;
}

// Order prices are written in the order's price index; an invoice in plain money is brought to
// that index with the index's value on the invoice's issue date.
double priceIndexFactor(sqlite3* db, const OrderKey& order, double invoice) {
    // Returns the divisor that turns an invoice price into an order price. With an index value of
    // 2.5, an invoiced price of 25.00 becomes 10.00 in the order.
    Statement st(db, QStringLiteral("SELECT oc.CODIGO_INDICE, ne.CODIGO_INDICE, ne.DATA_EMISSAO"
                                    "  FROM VELDO_MAT.ORDEM_COMPRA oc, VELDO_MAT.NOTA_ENTRADA ne"
                                    " WHERE oc.ANO_ORDEM_COMPRA = ?1 AND oc.NUMERO_ORDEM_COMPRA = ?2"
                                    "   AND ne.SEQUENCIAL_NOTA_ENTRADA = ?3"));
    st.bind(1, order.year).bind(2, order.number).bind(3, invoice);
    // Index 1 is plain money. There is nothing to convert when the order itself is in it, when the
    // invoice is not, when there is no issue date to look the value up by, or when order or
    // invoice is not found.
    if (!st.next() || st.number(0) == 1 || st.number(1) != 1 || st.isNull(2))
        return 1;
    const auto value = indexValueOn(db, st.number(0), st.text(2));
    // A missing, zero or negative index value falls back to 1, so callers can divide by the result
    // without a check.
    return value && *value > 0 ? *value : 1;
}

} // namespace

// Deletes the order items whose material does not appear on the invoice. Only the material is
// compared: an item with a different quantity or price stays, since correctItems deals with those.
void removeItemsMissingFromInvoice(CallContext& call, const OrderKey& order, double occurrenceId,
                                   double invoice) {
    prepareChange(call, order, occurrenceId, invoice);
    OrderChangeRecorder recorder(call, occurrenceId, order);

    const std::vector<InvoiceMaterial> invoiced = invoiceMaterials(call.db, invoice);
    bool changed = false;
    for (const OrderItem& item : orderItems(call.db, order)) {
        if (findMaterial(invoiced, item.material))
            continue;
        // Adjustments of a removed item would point at nothing; the change log keeps them.
        execute(call.db,
                QStringLiteral("DELETE FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE WHERE ID_ITEM_COMPRA = ?1"),
                {item.id});
        execute(call.db, QStringLiteral("DELETE FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = ?1"),
                {item.id});
        // The row is already gone here, so the line is worded from the copy in memory. It is the
        // readable trace of what the item held.
        writeOrderHistory(
            call, order, occurrenceId,
            QStringLiteral("Item excluído da Ordem de Compra %1 pela ocorrência %2: material %3, "
                           "quantidade %4, valor unitário %5.")
                .arg(order.label(), numberText(occurrenceId), materialLabel(call.db, item.material),
                     numberText(item.quantity), priceText(item.unitPrice)));
        changed = true;
    }
    // Totals are recomputed before record(), so that their new values fall within the recorded
    // span and are undone together with the items.
    if (changed)
        recomputeOrderTotals(call.db, order);
    recorder.record();
}

// Adds an order item for an invoiced material that the order does not have. Materials already
// ordered are skipped even if their quantity or price differs.
void addItemsOnlyInvoiced(CallContext& call, const OrderKey& order, double occurrenceId, double invoice) {
    prepareChange(call, order, occurrenceId, invoice);
    OrderChangeRecorder recorder(call, occurrenceId, order);

    const std::vector<OrderItem> items = orderItems(call.db, order);
    const double factor = priceIndexFactor(call.db, order, invoice);
    // Prepared once and run for each added item. The subquery for SEQUENCIA is evaluated at every
    // run, so it sees the items inserted before: an order whose highest sequence is 4 gets 5, then
    // 6, and an order without items starts at 1. An empty unit is stored as NULL.
    Statement insert(
        call.db,
        QStringLiteral("INSERT INTO VELDO_MAT.ITEM_COMPRA"
                       " (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIA, CODIGO_MATERIAL,"
                       "  QUANTIDADE, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL, FRETE,"
                       "  ACRESCIMO_VALOR, DESCONTO_VALOR, VALOR_ICMS_ST, VALOR_IPI,"
                       "  USUARIO_INCLUSAO, DATA_INCLUSAO)"
                       " VALUES (?1, ?2, ?3,"
                       "  (SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 FROM VELDO_MAT.ITEM_COMPRA"
                       "    WHERE ANO_ORDEM_COMPRA = ?2 AND NUMERO_ORDEM_COMPRA = ?3),"
                       "  ?4, ?5, NULLIF(?6, ''), ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"));
    bool changed = false;
    for (const InvoiceMaterial& m : invoiceMaterials(call.db, invoice)) {
        const bool ordered = std::any_of(items.begin(), items.end(),
                                         [&](const OrderItem& i) { return i.material == m.material; });
        if (ordered)
            continue;
        // Unit prices are kept to four decimals, the same rounding unitPriceFor uses, so that a
        // later price correction compares like with like.
        const double price = std::round(m.netUnitPrice() / factor * 10000) / 10000;
        // The key is drawn inside the loop, after the previous item was inserted, so that each row
        // is given its own.
        insert.bind(
            1, nextKey(call.db, QStringLiteral("VELDO_MAT.ITEM_COMPRA"), QStringLiteral("ID_ITEM_COMPRA")));
        insert.bind(2, order.year)
            .bind(3, order.number)
            .bind(4, m.material)
            .bind(5, m.quantity)
            .bind(6, m.unit);
        // The item carries the invoice's figures so that it agrees with the invoice column by
        // column: total and discount as invoiced, the unit price net of that discount.
        insert.bind(7, price).bind(8, std::round(m.total / factor * 100) / 100).bind(9, m.freight);
        insert.bind(10, m.additions).bind(11, m.discount).bind(12, m.icmsSt).bind(13, m.ipi);
        insert.bind(14, sessionUser(call)).bind(15, nowAsDbDate());
        insert.run();
        // SQLite accepts new bindings only on a statement that has been reset, so this must come
        // before the next pass binds again.
        insert.reset();
        writeOrderHistory(
            call, order, occurrenceId,
            QStringLiteral("Item incluído na Ordem de Compra %1 pela ocorrência %2: material %3, "
                           "quantidade %4, valor unitário %5.")
                .arg(order.label(), numberText(occurrenceId), materialLabel(call.db, m.material),
                     numberText(m.quantity), numberText(price)));
        changed = true;
    }
    if (changed)
        recomputeOrderTotals(call.db, order);
    recorder.record();
}

// Corrects either the quantities or the unit prices of the items whose material is on the invoice.
// The invoice is the one named by the occurrence, not by the caller. Items missing on either side
// are left alone; removeItemsMissingFromInvoice and addItemsOnlyInvoiced handle them.
void correctItems(CallContext& call, const OrderKey& order, Correction correction, double occurrenceId) {
    const Occurrence occurrence = prepareChange(call, order, occurrenceId);
    OrderChangeRecorder recorder(call, occurrenceId, order);
    const std::vector<InvoiceMaterial> invoiced = invoiceMaterials(call.db, occurrence.invoice);
    const std::vector<OrderItem> items = orderItems(call.db, order);
    const QString occurrenceText = numberText(occurrenceId);

    // The amounts that follow the quantity move with it in proportion (see correctItems).
    Statement setQuantity(call.db,
                          QStringLiteral("UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = ?2,"
                                         "       VALOR_TOTAL = ROUND(?2 * COALESCE(VALOR_UNITARIO, 0), 2)") +
                              proportionalAmounts() + QStringLiteral(" WHERE ID_ITEM_COMPRA = ?1"));
    // The price correction changes the item's total but not its taxes, discounts or freight, since
    // the quantity they belong to stays the same.
    Statement setPrice(call.db, QStringLiteral("UPDATE VELDO_MAT.ITEM_COMPRA SET VALOR_UNITARIO = ?2,"
                                               "       VALOR_TOTAL = ROUND(QUANTIDADE * ?2, 2)"
                                               " WHERE ID_ITEM_COMPRA = ?1"));
    // An item whose price was adjusted is priced by its latest adjustment: the correction
    // becomes the newest adjustment, so the updated price is the corrected one.
    Statement addAdjustment(
        call.db, QStringLiteral("INSERT INTO VELDO_MAT.ITEM_COMPRA_REAJUSTE"
                                " (ID_ITEM_COMPRA_REAJUSTE, ID_ITEM_COMPRA, DATA_REAJUSTE, VALOR_UNITARIO,"
                                "  MOTIVO, USUARIO)"
                                " SELECT ?1, ?2, ?3, ?4, ?5, ?6"
                                "  WHERE EXISTS (SELECT 1 FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE"
                                "                 WHERE ID_ITEM_COMPRA = ?2)"));
    // Quantities need no conversion, so the index is looked up only for a price correction.
    const double factor =
        correction == Correction::UnitPrice ? priceIndexFactor(call.db, order, occurrence.invoice) : 1;

    bool changed = false;
    for (const InvoiceMaterial& m : invoiced) {
        // Holds pointers into items, which stays valid because that vector is not changed while
        // the loop runs. They keep the id order.
        std::vector<const OrderItem*> same;
        for (const OrderItem& i : items)
            if (i.material == m.material)
                same.push_back(&i);
        if (same.empty())
            continue;

        if (correction == Correction::Quantity) {
            // Several items of one material share the invoiced quantity in their order; the
            // last one takes what is left, so the material's total matches the invoice.
            double remaining = m.quantity;
            // Items of 10 and 5 against an invoiced 12 become 10 and 2; against 20 they become 10
            // and 10; against 8 they become 8 and 0. Earlier items never grow, so a surplus goes
            // to the last one, and an item can end at zero without being deleted.
            for (std::size_t k = 0; k < same.size(); ++k) {
                const OrderItem& item = *same[k];
                const double quantity = k + 1 == same.size() ? remaining : std::min(item.quantity, remaining);
                // Subtracted before the check below, because an item that keeps its quantity still
                // uses up its part of the invoiced one.
                remaining -= quantity;
                if (sameAmount(quantity, item.quantity, 0.001))
                    continue;
                // The third value is the old quantity, the divisor for the amounts that
                // proportionalAmounts scales. It has to come from the copy read before the update.
                setQuantity.bind(1, item.id).bind(2, quantity).bind(3, item.quantity);
                setQuantity.run();
                setQuantity.reset();
                writeOrderHistory(
                    call, order, occurrenceId,
                    QStringLiteral("Quantidade do item %1 (material %2) corrigida de %3 para %4 "
                                   "pela ocorrência %5.")
                        .arg(numberText(item.id), materialLabel(call.db, item.material),
                             numberText(item.quantity), numberText(quantity), occurrenceText));
                changed = true;
            }
        } else {
            // The invoice's price net of its discount, against the item's price net of its own
            // discounts: an item whose discounts already match keeps its price.
            const double netPrice = m.netUnitPrice() / factor;
            for (const OrderItem* item : same) {
                const double price = item->unitPriceFor(netPrice);
                // The comparison uses the price in force, adjustments included, rather than the
                // unitPrice read from the item row. An item without any price has nothing to
                // compare and is corrected.
                const std::optional<double> current = updatedUnitPrice(call.db, item->id);
                if (current && sameAmount(*current, price, 0.0001))
                    continue;
                setPrice.bind(1, item->id).bind(2, price);
                setPrice.run();
                setPrice.reset();
                // The key is computed even when the insert then writes nothing, as the statement
                // decides by itself whether an adjustment is due.
                addAdjustment.bind(1, nextKey(call.db, QStringLiteral("VELDO_MAT.ITEM_COMPRA_REAJUSTE"),
                                              QStringLiteral("ID_ITEM_COMPRA_REAJUSTE")));
                addAdjustment.bind(2, item->id).bind(3, nowAsDbDate()).bind(4, price);
                addAdjustment.bind(5, QStringLiteral("Correção pela ocorrência %1").arg(occurrenceText));
                addAdjustment.bind(6, sessionUser(call));
                addAdjustment.run();
                addAdjustment.reset();
                writeOrderHistory(
                    call, order, occurrenceId,
                    QStringLiteral("Valor unitário do item %1 (material %2) corrigido de %3 para %4 "
                                   "pela ocorrência %5.")
                        .arg(numberText(item->id), materialLabel(call.db, item->material), priceText(current),
                             numberText(price), occurrenceText));
                changed = true;
            }
        }
    }
    if (changed)
        recomputeOrderTotals(call.db, order);
    recorder.record();
}

// Replaces the order's installments with the invoice's terms, counted from the delivery forecast.
// The order's value is split again by the weights of those terms; the invoice's own amounts are
// not copied.
void changePaymentTerms(CallContext& call, const OrderKey& order, double invoice, sqlite3_value* forecast) {
    // SQLite's date() returns NULL for a missing or unreadable date, so one test covers both cases
    // before anything is written. It also drops a time of day, which leaves the due dates counted
    // from midnight.
    Statement day(call.db, QStringLiteral("SELECT date(?1), strftime('%d/%m/%Y', ?1)"));
    day.bind(1, forecast);
    if (!day.next() || day.isNull(0))
        raise(kBadArgument,
              QStringLiteral("Previsão de entrega da Ordem de Compra %1 não informada ou inválida; "
                             "não é possível gerar as parcelas de pagamento.")
                  .arg(order.label()));
    const QString forecastDay = day.text(0);
    const QString forecastText = day.text(1);

    requireOpenOrder(call.db, order);
    // The caller names no occurrence here, so it is found from the invoice and the order. The
    // whole choice is kept because rememberGuess needs it at the end.
    const OccurrenceChoice choice = occurrenceOfPaymentTerms(call, invoice, order);
    const double occurrence = choice.occurrence;

    const std::vector<Installment> terms = invoiceTerms(call.db, invoice, forecastDay);
    if (terms.empty())
        raise(kBadArgument, QStringLiteral("A nota de entrada %1 não tem títulos nem condição de pagamento; "
                                           "não há prazo a levar para a Ordem de Compra %2.")
                                .arg(numberText(invoice), order.label()));

    // An order without a value counts as zero: its installments still get their days and due
    // dates, with amounts of zero.
    const double total =
        queryNumber(call.db,
                    QStringLiteral("SELECT COALESCE(VALOR_TOTAL, 0) FROM VELDO_MAT.ORDEM_COMPRA"
                                   " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"),
                    {order.year, order.number})
            .value_or(0);
    double weights = 0;
    for (const Installment& i : terms)
        weights += i.weight;

    struct Parcel {
        double days;
        QString due;
        double value;
    };
    std::vector<Parcel> parcels;
    // Builds a modifier such as '+30 days' and yields date and time as text. The comparison with
    // the stored due dates further down is a text comparison, so both sides must have this form.
    Statement dueDate(call.db, QStringLiteral("SELECT datetime(?1, printf('%+d days', ?2))"));
    double assigned = 0;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        // Without usable weights the order's value is split evenly, which also avoids a division
        // by zero. The terms cannot be empty here, since that was refused above.
        const double share = weights > 0 ? terms[k].weight / weights : 1.0 / double(terms.size());
        // The last installment takes what the rounded ones left, so the parts add up to the
        // order's value. A value of 100.00 over three equal weights gives 33.33, 33.33 and 33.34.
        const double value =
            std::round((k + 1 == terms.size() ? total - assigned : total * share) * 100) / 100;
        assigned += value;
        dueDate.bind(1, forecastDay).bind(2, qint64(terms[k].days));
        dueDate.next();
        parcels.push_back({terms[k].days, dueDate.text(0), value});
        dueDate.reset();
    }

    // Installments already as the invoice has them: nothing to do (the same action may be
    // applied twice in one resolution).
    Statement current(call.db,
                      QStringLiteral("SELECT DIAS, DATA_VENCIMENTO, VALOR FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                                     " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                                     " ORDER BY NUMERO_PARCELA"));
    current.bind(1, order.year).bind(2, order.number);
    std::size_t same = 0;
    std::size_t existing = 0;
    while (current.next()) {
        // Rows are compared by position, in installment order. The bound check comes first because
        // the order may have more installments than the new terms; the surplus rows are still
        // counted in existing, so they prevent a match.
        if (existing < parcels.size() && current.number(0) == parcels[existing].days &&
            current.text(1) == parcels[existing].due &&
            sameAmount(current.number(2), parcels[existing].value, 0.01))
            ++same;
        ++existing;
    }
    // Both values must be read before the branches below, since either branch marks the resolution
    // as begun and the recorder may add entries. With no logged change the last number is 0, so
    // this call's entries start at 1.
    const bool alreadyMarked = resolutionStarted(call.db, occurrence);
    const double firstSequence = lastRecordedSequence(call.db, occurrence) + 1;
    double historyLine = 0;
    // Both counts are needed: same alone would miss surplus rows in the order, and existing alone
    // would miss rows with other days, dates or values.
    if (existing == parcels.size() && same == parcels.size()) {
        markResolutionStarted(call, occurrence, order); // applied, with nothing left to change
    } else {
        OrderChangeRecorder recorder(call, occurrence, order);
        // The old installments go first because the new ones are numbered from 1 again and would
        // otherwise stand beside them. The recorder has already read the old rows, so the undo can
        // restore them.
        execute(call.db,
                QStringLiteral("DELETE FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                               " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"),
                {order.year, order.number});
        Statement insert(call.db,
                         QStringLiteral("INSERT INTO VELDO_MAT.ORDEM_COMPRA_PARCELA"
                                        " (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_PARCELA, DIAS,"
                                        "  DATA_VENCIMENTO, VALOR)"
                                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        for (std::size_t k = 0; k < parcels.size(); ++k) {
            insert.bind(1, order.year).bind(2, order.number).bind(3, double(k + 1)).bind(4, parcels[k].days);
            insert.bind(5, parcels[k].due).bind(6, parcels[k].value);
            insert.run();
            insert.reset();
        }
        historyLine = writeOrderHistory(
            call, order, occurrence,
            QStringLiteral("Prazo de pagamento da Ordem de Compra %1 alterado para %2 a partir da "
                           "previsão de entrega %3 (ocorrência %4).")
                .arg(order.label(), termsText(terms).value_or(QString()), forecastText,
                     numberText(occurrence)));
        recorder.record();
    }
    // Passes on where this call's changes begin in the log, its history line (0 when none was
    // written) and whether this call was the one that began the resolution. It comes last because
    // the history line is known only after the change.
    rememberGuess(call, choice, invoice, order, firstSequence, historyLine, !alreadyMarked);
}

} // namespace erp::erpdb::units
