#pragma once

// Payment terms as the purchasing screens compare them: the days from a reference date to
// each installment, written "30/60/90". Invoice and purchase order terms go through the same
// writer, so equal terms always give equal texts.

#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace erp::erpdb::units {

struct Installment {
    double days = 0;
    double weight = 0; // share of the total: a title's value or a condition's percentage
};

// The invoice's terms counted from `baseDate` (a date text; NULL means the invoice's issue
// date): the due dates of its payable titles when it has any, else the installments of its
// payment condition. Empty when neither is known.
std::vector<Installment> invoiceTerms(sqlite3* db, double invoice, const std::optional<QString>& baseDate);

// The installments of a purchase payment condition (VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA).
std::vector<Installment> purchaseConditionTerms(sqlite3* db, double condition);

// The order's own terms: its payment installments when it has any, else the condition its
// supplier quoted in the order's purchasing process.
std::vector<Installment> orderTerms(sqlite3* db, double year, double number);

// "30/60/90"; a single installment due on the reference date reads "À VISTA"; nothing known
// gives no text.
std::optional<QString> termsText(const std::vector<Installment>& terms);

} // namespace erp::erpdb::units
