// VELDO_FIN.VALOR_INDICE: price indices as the purchasing screens convert order prices.

#include "erpdb/units/Packages.h"
#include "erpdb/units/PriceIndex.h"

namespace erp::erpdb::units {

std::optional<double> indexValueOn(sqlite3* db, double index, const QString& date) {
    Statement st(db, QStringLiteral("SELECT VALOR FROM VELDO_FIN.INDICE_VALOR"
                                    " WHERE CODIGO_INDICE = ?1 AND date(DATA) <= date(?2)"
                                    " ORDER BY DATA DESC LIMIT 1"));
    st.bind(1, index).bind(2, date);
    if (!st.next())
        return std::nullopt;
    return st.optNumber(0);
}

namespace {

Result valorIndice(CallContext& call, const Arguments& args) {
    const auto index = args.number(0, "código do índice");
    // Dates normally come as text; a number is read as SQLite reads dates (a Julian day).
    const auto date = args.date(call.db, 1, "data do índice");
    if (!index || !date)
        return Result::null();
    return Result::of(indexValueOn(call.db, *index, *date));
}

} // namespace

std::vector<UnitDefinition> valorIndiceUnits() {
    return {
        {{QStringLiteral("VELDO_FIN.VALOR_INDICE"),
          UnitKind::Function,
          {QStringLiteral("CODIGO_INDICE"), QStringLiteral("DATA")}},
         valorIndice},
    };
}

} // namespace erp::erpdb::units
