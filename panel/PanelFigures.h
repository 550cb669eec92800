#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace erp::dataset {
class Connection;
}

namespace erp::panel {

// A period of whole days, both ends included.
struct Period {
    QDate from;
    QDate to;
};

// The twelve calendar months that end with the month of `today`, up to `today`.
Period lastTwelveMonths(const QDate& today);

// The period typed as "dd/mm/aaaa" in the two fields, or the sentence that refuses it.
struct PeriodCheck {
    std::optional<Period> period;
    QString refusal;
    bool fromRefused = false; // which field the user must correct
};
PeriodCheck checkPeriod(const QString& fromText, const QString& toText);

struct SupplierFigures {
    QVariant code; // null for invoices without a supplier
    QString name;
    int occurrences = 0;
    int items = 0;
    int itemsNO = 0;      // invoice x purchase order
    int itemsNF = 0;      // invoice x physical receipt
    QVariant difference;  // invoice total minus order total; null when no occurrence has an order
    QVariant averageDays; // entry to resolution; null when none is resolved
    QString mostUsedType; // empty when none is resolved
};

struct MonthFigures {
    QDate month; // its first day
    int opened = 0;
    int resolved = 0;
};

struct PanelFigures {
    std::vector<SupplierFigures> suppliers; // most occurrences first
    std::vector<MonthFigures> months;       // every month of the period, in order
    bool isEmpty() const { return suppliers.empty(); }
};

// Runs the panel's statements for one company and period.
PanelFigures readFigures(dataset::Connection& connection, double company, const Period& period);

} // namespace erp::panel
