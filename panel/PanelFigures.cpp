/*
 * Checks the period the user types and reads the panel's figures for it from the database.
 * readFigures runs five statements with the same company and period: the first creates the list of
 * suppliers, the next three fill in item counts, average days and most used type on those rows,
 * and the last gives the months. The supplier statements are joined in memory through supplierKey,
 * so a supplier missing from a later result keeps its defaults, and one missing from the first is
 * not added.
 */
#include "panel/PanelFigures.h"

#include "dataset/Query.h"
#include "dataset/Value.h"
#include "panel/PanelStatements.h"
#include "ui/Formats.h"

#include <map>

namespace erp::panel {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Surrounding blanks are ignored, but the date must exist in the calendar: "31/02/2024" gives
// nullopt rather than a nearby day.
std::optional<QDate> typedDate(const QString& text) {
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void bindPeriod(dataset::Query& query, double company, const Period& period) {
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(company);
    query.paramByName(QStringLiteral("data_inicial")).setAsDateTime(period.from.startOfDay());
    // The upper bound is the midnight after the last day. For a period ending 31/03/2024 the
    // statements compare with "less than 01/04/2024 00:00", so something recorded at 23:59 on the
    // 31st still counts.
    query.paramByName(QStringLiteral("data_final")).setAsDateTime(period.to.addDays(1).startOfDay());
}

int intValue(const dataset::Query& query, const QString& field) {
    return int(query.fieldByName(field).asFloat());
}

std::vector<SupplierFigures> readSuppliers(dataset::Connection& connection, double company,
                                           const Period& period) {
    dataset::Query query(connection);
    query.setSqlLines(fornecedoresSql());
    bindPeriod(query, company, period);
    query.open();
    std::vector<SupplierFigures> suppliers;
    for (query.first(); !query.eof(); query.next()) {
        SupplierFigures row;
        row.code = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value();
        row.name = query.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
        row.occurrences = intValue(query, QStringLiteral("OCORRENCIAS"));
        row.difference = query.fieldByName(QStringLiteral("DIFERENCA_VALOR")).value();
        suppliers.push_back(std::move(row));
    }
    return suppliers;
}

// Suppliers are matched across statements by the text of their code; no supplier is "".
QString supplierKey(const QVariant& code) {
    return code.isNull() ? QString() : dataset::valueToText(code);
}

void addItems(dataset::Connection& connection, double company, const Period& period,
              std::vector<SupplierFigures>& suppliers) {
    dataset::Query query(connection);
    query.setSqlLines(itensSql());
    bindPeriod(query, company, period);
    query.open();
    std::map<QString, int> rows; // by supplierKey
    const int supplier = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).index();
    // The map holds row numbers instead of figures, and the values are fetched later by row and
    // column. The statement groups by supplier code, so each key gets a single row.
    for (int row = 0; row < query.recordCount(); ++row)
        rows[supplierKey(query.valueAt(row, supplier))] = row;
    const int items = query.fieldByName(QStringLiteral("ITENS")).index();
    const int itemsNO = query.fieldByName(QStringLiteral("ITENS_NO")).index();
    const int itemsNF = query.fieldByName(QStringLiteral("ITENS_NF")).index();
    for (SupplierFigures& figures : suppliers) {
        const auto found = rows.find(supplierKey(figures.code));
        if (found == rows.end())
            continue; // occurrences without items
        figures.items = query.valueAt(found->second, items).toInt();
        figures.itemsNO = query.valueAt(found->second, itemsNO).toInt();
        figures.itemsNF = query.valueAt(found->second, itemsNF).toInt();
    }
}

void addAverageDays(dataset::Connection& connection, double company, const Period& period,
                    std::vector<SupplierFigures>& suppliers) {
    dataset::Query query(connection);
    query.setSqlLines(resolucoesSql());
    bindPeriod(query, company, period);
    query.open();
    struct Sum {
        double days = 0;
        int count = 0;
    };
    std::map<QString, Sum> sums;
    const int supplier = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).index();
    const int entered = query.fieldByName(QStringLiteral("DATA_ENTRADA")).index();
    const int closed = query.fieldByName(QStringLiteral("DATA_FECHAMENTO")).index();
    constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;
    for (int row = 0; row < query.recordCount(); ++row) {
        const QDateTime from = query.valueAt(row, entered).toDateTime();
        const QDateTime to = query.valueAt(row, closed).toDateTime();
        if (!from.isValid() || !to.isValid())
            continue; // an entry or a closing never recorded gives no duration
        // The entry is created only after both dates proved valid, so a supplier found in sums has
        // a count of at least 1 and the division below cannot be by zero.
        Sum& sum = sums[supplierKey(query.valueAt(row, supplier))];
        // Fractions of a day are kept: from 10/03 08:00 to 11/03 20:00 is 36 hours, or 1.5 days.
        // Together with another occurrence of 0.5 days the average is 1.0.
        sum.days += double(from.msecsTo(to)) / kMsecsPerDay;
        ++sum.count;
    }
    for (SupplierFigures& figures : suppliers) {
        const auto found = sums.find(supplierKey(figures.code));
        // A supplier without any measured duration keeps a null average, which stays distinct from
        // an average of zero days.
        if (found != sums.end())
            figures.averageDays = found->second.days / found->second.count;
    }
}

// The first type each supplier lists is its most used one (the statement orders them so).
void addMostUsedTypes(dataset::Connection& connection, double company, const Period& period,
                      std::vector<SupplierFigures>& suppliers) {
    dataset::Query query(connection);
    query.setSqlLines(tiposResolucaoSql());
    bindPeriod(query, company, period);
    query.open();
    std::map<QString, QString> mostUsed; // by supplierKey
    for (query.first(); !query.eof(); query.next())
        mostUsed.try_emplace(supplierKey(query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value()),
                             query.fieldByName(QStringLiteral("DESCRICAO")).asString());
    for (SupplierFigures& supplier : suppliers) {
        const auto found = mostUsed.find(supplierKey(supplier.code));
        if (found != mostUsed.end())
            supplier.mostUsedType = found->second;
    }
}

std::vector<MonthFigures> readMonths(dataset::Connection& connection, double company, const Period& period) {
    dataset::Query query(connection);
    query.setSqlLines(mesesSql());
    bindPeriod(query, company, period);
    query.open();
    std::map<QDate, MonthFigures> counted;
    for (query.first(); !query.eof(); query.next()) {
        // The statement gives a month as "2024-03"; adding "-01" makes it an ISO date for the
        // first day, the same form of key the loop over the period looks up.
        const QDate first = QDate::fromString(
            query.fieldByName(QStringLiteral("MES")).asString() + QStringLiteral("-01"), Qt::ISODate);
        MonthFigures& month = counted[first];
        month.month = first;
        // A month can come in two rows, one with the occurrences opened and 0 resolved, the other
        // the reverse. Adding merges them whatever their order, where assigning would let one row
        // erase the other.
        month.opened += intValue(query, QStringLiteral("ABERTAS"));
        month.resolved += intValue(query, QStringLiteral("RESOLVIDAS"));
    }
    // Months with nothing happening still take their place on the time line.
    std::vector<MonthFigures> months;
    const QDate last(period.to.year(), period.to.month(), 1);
    // Both ends are moved to the first of their month. A period from 15/03 to 02/05 therefore
    // gives March, April and May, although it covers the first and last only in part.
    for (QDate month(period.from.year(), period.from.month(), 1); month <= last; month = month.addMonths(1)) {
        const auto found = counted.find(month);
        months.push_back(found != counted.end() ? found->second : MonthFigures{month, 0, 0});
    }
    return months;
}

} // namespace

Period lastTwelveMonths(const QDate& today) {
    // For 15/03/2025 this gives 01/04/2024 to 15/03/2025. Eleven months are subtracted, not
    // twelve, because the current month is one of the twelve.
    return {QDate(today.year(), today.month(), 1).addMonths(-11), today};
}

// The checks stop at the first failure, so one refusal is reported at a time and the initial date
// goes first. The period is set only when all pass; callers can rely on exactly one of period and
// refusal being filled.
PeriodCheck checkPeriod(const QString& fromText, const QString& toText) {
    PeriodCheck check;
    const std::optional<QDate> from = typedDate(fromText);
    if (!from) {
        check.refusal =
            QStringLiteral("Data inicial inválida: digite uma data existente, no formato dd/mm/aaaa.");
        check.fromRefused = true;
        return check;
    }
    const std::optional<QDate> to = typedDate(toText);
    if (!to) {
        check.refusal =
            QStringLiteral("Data final inválida: digite uma data existente, no formato dd/mm/aaaa.");
        return check;
    }
    // Equal dates pass and mean a period of one day. When the order is wrong, fromRefused stays
    // false, which points the user to the final date.
    if (*to < *from) {
        check.refusal = QStringLiteral("A data final (%1) é anterior à data inicial (%2).")
                            .arg(ui::formatDate(*to), ui::formatDate(*from));
        return check;
    }
    check.period = Period{*from, *to};
    return check;
}

PanelFigures readFigures(dataset::Connection& connection, double company, const Period& period) {
    PanelFigures figures;
    figures.suppliers = readSuppliers(connection, company, period);
    // The suppliers must be read before these three calls, which only complete rows already in the
    // list and keep its order.
    addItems(connection, company, period, figures.suppliers);
    addAverageDays(connection, company, period, figures.suppliers);
    addMostUsedTypes(connection, company, period, figures.suppliers);
    figures.months = readMonths(connection, company, period);
    return figures;
}

} // namespace erp::panel
