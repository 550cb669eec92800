#pragma once

// An invoice's items summed per material, in the purchase order's terms: the quantity
// converted to the order's unit and the net unit price per that unit, as the purchasing
// screens compare them with the order.

#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace erp::erpdb::units {

struct InvoiceMaterial {
    double material = 0;
    double quantity = 0; // converted quantity, or the invoiced one when no conversion is known
    double total = 0;    // items' total before discounts
    double discount = 0;
    std::optional<double> freight, additions, ipi, icmsSt;
    QString unit;
    double listedPrice = 0; // the invoice's own unit price, for items without quantity

    // (total - discount) / quantity, at the precision of order prices.
    double netUnitPrice() const;
};

// In the order the invoice lists them.
std::vector<InvoiceMaterial> invoiceMaterials(sqlite3* db, double invoice);

const InvoiceMaterial* findMaterial(const std::vector<InvoiceMaterial>& materials, double material);

} // namespace erp::erpdb::units
