/*
 * Loads the divergence items of the chosen occurrences into an in-memory table, proposes a type
 * for items without one, and tells whether a row is ready to be resolved. The load reads in
 * chunks, posts each row, then asks the suggestion book and fills the proposed type through
 * TypeChoices. The type code and the SUGERIDA flag together carry a row's state: the load sets the
 * flag to 1 for a proposal, and both readiness checks treat such a row as undecided. The table
 * must have been built from batchItemFields, because the code looks its fields up by name.
 * Regrouping rewrites the same table from a sorted copy.
 */
#include "batch/BatchItems.h"

#include "batch/BatchStatements.h"
#include "batch/Suggestions.h"
#include "dataset/DatasetGuards.h"
#include "dataset/MemTable.h"
#include "dataset/Query.h"
#include "dataset/Value.h"
#include "details/items/OccurrenceTypeChoice.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace erp::batch {

namespace {

using dataset::FieldType;

const QString kIdOcorrencia = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");
const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kCodigo = QStringLiteral("ID_OCORRENCIAS_COMPRAS");
const QString kJustificativa = QStringLiteral("JUSTIFICATIVA");
const QString kNecessitaJustificativa = QStringLiteral("NECESSITA_JUSTIFICATIVA");
const QString kFornecedor = QStringLiteral("CODIGO_FORNECEDOR");
const QString kTipoDivergencia = QStringLiteral("TIPO_DIVERGENCIA");

// The suggested type comes in as the details would take it (still offered, of the item's kind,
// with its description and flags), asked of the catalogue once per kind and type, however many
// items it is suggested for.
class TypeChoices {
public:
    // Returns whether the type could be set on the current row, and leaves posting to the caller.
    // A refusal is remembered as an empty optional, so it is not asked again either: 30 items of
    // one kind with the same suggestion cost one chooseOccurrenceType call, and the other 29 are
    // answered from the map.
    bool take(dataset::Connection& connection, dataset::Dataset& items, double type) {
        const auto key = std::make_pair(items.fieldByName(kTipoDivergencia).asString(), type);
        const auto known = taken_.find(key);
        if (known == taken_.end()) {
            std::optional<std::vector<QVariant>> values;
            if (details::chooseOccurrenceType(connection, items, type)) {
                values.emplace();
                for (const QString& field : kTypeFields)
                    values->push_back(items.fieldByName(field).value());
            }
            taken_.emplace(key, values);
            return values.has_value();
        }
        if (!known->second)
            return false;
        // The load has already posted this row, and this path does not go through
        // chooseOccurrenceType, so the row must be put in edit here before its fields are set.
        items.edit();
        for (int i = 0; i < kTypeFields.size(); ++i)
            items.fieldByName(kTypeFields[i]).setValue((*known->second)[size_t(i)]);
        return true;
    }

private:
    // Values are saved and written back by position in this list. A field left out of it would be
    // filled on the first row of a kind and type but not on the rows served from the map.
    static inline const QStringList kTypeFields{
        kCodigo, QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), kNecessitaJustificativa,
        QStringLiteral("NECESSITA_APROVACAO"), QStringLiteral("OPERACAO")};
    // The kind is part of the key because a type offered for one kind of divergence may be refused
    // for another.
    std::map<std::pair<QString, double>, std::optional<std::vector<QVariant>>> taken_;
};

} // namespace

// The order matters to regroup, which copies rows by field position; everything else here finds
// the fields by name.
std::vector<dataset::FieldDef> batchItemFields() {
    return {
        {kIdOcorrencia, FieldType::Double},
        {kIdItem, FieldType::Double, 0, true},
        {QStringLiteral("DOCUMENTO"), FieldType::Double},
        {QStringLiteral("SERIE"), FieldType::String, 3},
        {kFornecedor, FieldType::Double},
        {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), FieldType::String, 100},
        {QStringLiteral("DESCRICAO_DIVERGENCIA"), FieldType::String, 600},
        {kCategoria, FieldType::String, 1},
        {kTipoDivergencia, FieldType::String, 2},
        {QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"), FieldType::String, 27},
        {kCodigo, FieldType::Double},
        {QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), FieldType::String, 100},
        {kJustificativa, FieldType::String, 500},
        {kNecessitaJustificativa, FieldType::Double},
        {QStringLiteral("NECESSITA_APROVACAO"), FieldType::Double},
        {QStringLiteral("OPERACAO"), FieldType::String, 50},
        {kSugestao, FieldType::String, 20},
        {kSugerida, FieldType::Int8},
    };
}

void loadBatchItems(dataset::Connection& connection, const std::vector<double>& occurrences,
                    dataset::MemTable& items) {
    items.close();
    items.open();
    const SuggestionBook book(readHistory(connection));
    TypeChoices typeChoices;
    const dataset::ControlsDisabled quiet(items);
    // With a limit of 1,000, a list of 2,300 is read in passes starting at 0, 1000 and 2000, of
    // 1000, 1000 and 300 occurrences. An empty list runs no statement and leaves the table open
    // and empty.
    for (size_t from = 0; from < occurrences.size(); from += kMaxOccurrencesPerStatement) {
        const int count = int(std::min<size_t>(kMaxOccurrencesPerStatement, occurrences.size() - from));
        dataset::Query query(connection);
        // The text is built for exactly this chunk's count, so a shorter last chunk has no
        // parameter left without a value. Parameter numbers start again at 0 in each chunk.
        query.setSqlLines(itensOcorrenciasSql(count));
        for (int index = 0; index < count; ++index)
            query.paramByName(occurrenceParameter(index)).setAsFloat(occurrences[from + size_t(index)]);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            items.append();
            for (int field = 0; field < query.fieldCount(); ++field) {
                const dataset::Field& source = query.field(field);
                // Matched by name, so the column order of the statement is free; a column without
                // a field of that name in the table is skipped silently.
                if (dataset::Field* target = items.findField(source.name()))
                    target->setValue(source.value());
            }
            items.fieldByName(kSugerida).setValue(0);
            // Posted before a suggestion is looked for, so the row is kept as read when there is
            // none or its type is refused.
            items.post();
            if (!dataset::isNull(items.fieldByName(kCodigo).value()))
                continue;
            const Suggestion suggestion = book.suggest(
                items.fieldByName(kFornecedor).asFloat(),
                {items.fieldByName(kTipoDivergencia).asString(), items.fieldByName(kCategoria).asString()});
            // The catalogue is not asked when the history suggests nothing. After a successful
            // take the row still has to be posted, which happens once the share and the flag are
            // set.
            if (suggestion.exists() && typeChoices.take(connection, items, suggestion.type)) {
                items.fieldByName(kSugestao).setValue(suggestion.share());
                items.fieldByName(kSugerida).setValue(1);
                items.post();
            }
        }
    }
    items.commitUpdates();
    items.first();
}

// Reads by record index, so a loop over all rows does not move the cursor. A null, zero or
// negative code is no choice; code 12 with SUGERIDA 1 gives false, and the same code with SUGERIDA
// 0 gives true.
bool hasChosenType(const dataset::Dataset& items, int record) {
    const QVariant code = items.valueAt(record, items.fieldByName(kCodigo).index());
    return !dataset::isNull(code) && code.toDouble() > 0 &&
           items.valueAt(record, items.fieldByName(kSugerida).index()).toInt() == 0;
}

// The first reason that applies is returned, from the missing type to the missing justification,
// so a row with several gaps reports one at a time.
QString whyNotReady(const dataset::Dataset& items, int record) {
    const QVariant code = items.valueAt(record, items.fieldByName(kCodigo).index());
    if (dataset::isNull(code) || code.toDouble() <= 0)
        return QStringLiteral("Divergência sem ocorrência informada.");
    if (items.valueAt(record, items.fieldByName(kSugerida).index()).toInt() != 0)
        return QStringLiteral("Ocorrência sugerida ainda não aceita.");
    // The text is trimmed first, so a justification of spaces alone counts as missing.
    if (items.valueAt(record, items.fieldByName(kNecessitaJustificativa).index()).toDouble() == 1 &&
        items.valueAt(record, items.fieldByName(kJustificativa).index()).toString().trimmed().isEmpty())
        return QStringLiteral("Divergência sem a justificativa que a ocorrência exige.");
    return {};
}

} // namespace erp::batch

namespace erp::batch {

void regroup(dataset::MemTable& items, bool byKind) {
    // A pending edit is posted first so that the copy taken below includes it.
    if (items.isEditing())
        items.post();
    const int fields = items.fieldCount();
    std::vector<std::vector<QVariant>> rows(size_t(items.recordCount()));
    for (int record = 0; record < items.recordCount(); ++record) {
        for (int field = 0; field < fields; ++field)
            rows[size_t(record)].push_back(items.valueAt(record, field));
    }
    const auto column = [&](const QString& name) { return size_t(items.fieldByName(name).index()); };
    // Looked up once before sorting, since the comparator runs many times.
    const size_t kind = column(kTipoDivergencia), category = column(kCategoria),
                 supplierName = column(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")),
                 supplier = column(kFornecedor), occurrence = column(kIdOcorrencia), item = column(kIdItem);
    // Without byKind the first two key parts are empty for every row, so they tie and the supplier
    // name decides. The supplier code follows the name, which keeps two suppliers of the same name
    // apart.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const auto key = [&](const std::vector<QVariant>& row) {
            return std::make_tuple(byKind ? row[kind].toString() : QString(),
                                   byKind ? row[category].toString() : QString(),
                                   row[supplierName].toString(), row[supplier].toDouble(),
                                   row[occurrence].toDouble(), row[item].toDouble());
        };
        return key(a) < key(b);
    });
    const dataset::ControlsDisabled quiet(items);
    // From here on the rows exist in the local copy alone, so it must be complete before the table
    // is closed.
    items.close();
    items.open();
    for (const auto& row : rows) {
        items.append();
        for (int field = 0; field < fields; ++field)
            items.field(field).setValue(row[size_t(field)]);
        items.post();
    }
    items.commitUpdates();
    // The cursor ends on the first row, not on the one that was current before; the caller has to
    // refresh whatever depends on the current row.
    items.first();
}

} // namespace erp::batch
