/*
 * Turns counts of past choices into one suggested type for a supplier and kind of divergence.
 * `readHistory` fetches the rows, the `SuggestionBook` constructor adds each usable one to two
 * sets of tallies, by supplier and kind and by kind alone, and `suggest` picks a winner from the
 * narrower set that has an entry. The tallies do not change after construction, so lookups can
 * come in any order.
 */
#include "batch/Suggestions.h"

#include "batch/BatchStatements.h"
#include "dataset/Query.h"

namespace erp::batch {

QString Suggestion::share() const {
    if (!exists())
        return {};
    return QStringLiteral("%1 de %2").arg(times).arg(outOf);
}

SuggestionBook::SuggestionBook(const std::vector<PastChoice>& history) {
    const auto add = [](Tallies& tallies, const PastChoice& choice) {
        // Creates a zero tally on first use; later rows with the same key and type add to it.
        Tally& tally = tallies[choice.type];
        tally.times += choice.times;
        if (!tally.latest.isValid() || choice.latest > tally.latest)
            tally.latest = choice.latest;
    };
    for (const PastChoice& choice : history) {
        // Skipped before either map is touched: an entry without tallies would make `suggest`
        // return nothing instead of falling back to all suppliers.
        if (choice.type <= 0 || choice.times <= 0)
            continue;
        add(bySupplier_[{choice.supplier, choice.divergence}], choice);
        add(byKind_[choice.divergence], choice);
    }
}

Suggestion SuggestionBook::best(const Tallies& tallies, bool ownSupplier) {
    Suggestion suggestion;
    suggestion.ownSupplier = ownSupplier;
    QDateTime latest;
    for (const auto& [type, tally] : tallies) { // by ascending code: the lowest wins a full tie
        suggestion.outOf += tally.times;
        // Type 3 chosen 4 times, last in March, type 5 chosen 4 times, last in May, and type 8
        // once: 5 replaces 3 on the later date, 8 loses, and the result is type 5, 4 of 9. A tie
        // without a valid date never displaces the leader.
        const bool better =
            tally.times > suggestion.times || (tally.times == suggestion.times && tally.latest.isValid() &&
                                               (!latest.isValid() || tally.latest > latest));
        if (better) {
            suggestion.type = type;
            suggestion.times = tally.times;
            latest = tally.latest;
        }
    }
    return suggestion;
}

Suggestion SuggestionBook::suggest(double supplier, const DivergenceKind& divergence) const {
    // A single choice of the supplier's own is enough to keep the wider history out.
    if (const auto own = bySupplier_.find({supplier, divergence}); own != bySupplier_.end())
        return best(own->second, true);
    if (const auto any = byKind_.find(divergence); any != byKind_.end())
        return best(any->second, false);
    return {};
}

std::vector<PastChoice> readHistory(dataset::Connection& connection) {
    dataset::Query query(connection);
    query.setSqlLines(historicoTiposSql());
    query.open();
    const int supplier = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).index();
    const int kind = query.fieldByName(QStringLiteral("TIPO_DIVERGENCIA")).index();
    const int category = query.fieldByName(QStringLiteral("CATEGORIA_DIVERGENCIA")).index();
    const int type = query.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).index();
    const int times = query.fieldByName(QStringLiteral("VEZES")).index();
    const int latest = query.fieldByName(QStringLiteral("ULTIMA_ESCOLHA")).index();
    std::vector<PastChoice> history;
    history.reserve(size_t(query.recordCount()));
    for (int record = 0; record < query.recordCount(); ++record) {
        // The values must follow the field order of `PastChoice`, with kind and category nested as
        // its `DivergenceKind`.
        history.push_back(
            {query.valueAt(record, supplier).toDouble(),
             {query.valueAt(record, kind).toString(), query.valueAt(record, category).toString()},
             query.valueAt(record, type).toDouble(),
             query.valueAt(record, times).toInt(),
             query.valueAt(record, latest).toDateTime()});
    }
    return history;
}

} // namespace erp::batch
