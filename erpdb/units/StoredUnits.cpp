#include "erpdb/units/StoredUnits.h"

#include "dataset/Errors.h"
#include "erpdb/Session.h"
#include "erpdb/units/Packages.h"
#include "erpdb/units/ResolutionTracker.h"
#include "erpdb/units/StatementCache.h"

namespace erp::erpdb {

using namespace units;

namespace {

const std::vector<UnitDefinition>& definitions() {
    static const std::vector<UnitDefinition> all = [] {
        std::vector<UnitDefinition> list;
        for (auto&& package : {veldoUnits(), valorIndiceUnits(), pkgOrdemCompraUnits(), pkgNotaEntradaUnits(),
                               pkgNotaEntradaOcorrItemUnits(), pkgProdutoUnits()})
            list.insert(list.end(), package.begin(), package.end());
        return list;
    }();
    return all;
}

QByteArray sqliteName(const QString& canonicalName) {
    return QString(canonicalName).replace(QLatin1Char('.'), QStringLiteral("__")).toUtf8();
}

// What a scalar unit needs at call time: its body and the session of the connection.
struct ScalarBinding {
    ScalarBody body;
    Session* session;
};

void callScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* binding = static_cast<const ScalarBinding*>(sqlite3_user_data(ctx));
    CallContext call{sqlite3_context_db_handle(ctx), binding->session};
    try {
        const Result result = binding->body(call, Arguments(argc, argv));
        switch (result.kind) {
        case Result::Kind::Null:
            sqlite3_result_null(ctx);
            break;
        case Result::Kind::Number:
            resultNumber(ctx, result.number);
            break;
        case Result::Kind::Text: {
            const QByteArray utf8 = result.text.toUtf8();
            sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void dropBinding(void* binding) {
    delete static_cast<ScalarBinding*>(binding);
}

} // namespace

const std::vector<StoredUnit>& storedUnitCatalog() {
    static const std::vector<StoredUnit> catalog = [] {
        std::vector<StoredUnit> units;
        for (const UnitDefinition& d : definitions())
            units.push_back(d.unit);
        return units;
    }();
    return catalog;
}

void installStoredUnits(sqlite3* db, Session* session) {
    for (const UnitDefinition& d : definitions()) {
        const QByteArray name = sqliteName(d.unit.name);
        int rc;
        if (d.table) {
            rc = sqlite3_create_module_v2(db, name.constData(), tableFunctionModule(),
                                          const_cast<TableFunctionLayout*>(d.table), nullptr);
        } else {
            // Not deterministic and not innocuous: they read the database, and procedures
            // write to it.
            rc = sqlite3_create_function_v2(db, name.constData(), int(d.unit.arguments.size()), SQLITE_UTF8,
                                            new ScalarBinding{d.body, session}, callScalar, nullptr, nullptr,
                                            dropBinding);
        }
        if (rc != SQLITE_OK)
            throw dataset::DatabaseError(QStringLiteral("Não foi possível instalar %1: %2")
                                             .arg(d.unit.name, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    installResolutionTracking(db, session);
    keepUnitStatements(db, session);
}

void releaseStoredUnits(sqlite3* db) {
    dropUnitStatements(db);
}

} // namespace erp::erpdb
