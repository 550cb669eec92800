#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace erp::dataset {
class Connection;
}

namespace erp::details {

// Which item grid of the details form a cell belongs to.
enum class ItemSide { Order, Invoice };

// What the comparison says about one cell (or one header value): whether it is painted as
// divergent, and the tool tip that tells the user why ("Ordem: 10,006 — Nota: 10,00 (...)").
// The explanation is empty when the cell agrees.
struct Verdict {
    bool divergent = false;
    QString explanation;
};

// The comparison of the invoice's items with the items of the purchase orders it settles,
// read once per load of the details form: painting and scrolling ask it, never the database.
class DivergenceComparison {
public:
    // Runs the comparison for the invoice (at most one statement per call); replaces what an
    // earlier load read. Database errors propagate as dataset::DatabaseError.
    void load(dataset::Connection& connection, double sequencialNotaEntrada);
    void clear();

    // The verdict for a data cell of view_ItensOC (side Order) or view_ItensEntrada (side
    // Invoice). codigoMaterial is the row's CODIGO_MATERIAL; gridColumnName the column's
    // object name, e.g. "view_ItensOCQUANTIDADE" or "view_ItensEntradaVALOR_UNITARIO_ITEM".
    // A material without counterpart is divergent in every column, "Código" and "Material"
    // included; those two columns are never divergent otherwise.
    Verdict verdict(ItemSide side, const QVariant& codigoMaterial,
                    const QString& gridColumnName) const;

    // How many statements load() has run since construction (tests count them).
    int statementsRun() const { return statementsRun_; }

private:
    struct MaterialFlags; // defined in the .cpp
    QHash<qint64, std::shared_ptr<const MaterialFlags>> byMaterial_;
    int statementsRun_ = 0;
};

} // namespace erp::details
