// The units keep their prepared statements between calls: a kept statement must never run
// under privileges other than the ones it was prepared under, and letting go of them before
// closing the connection leaves none behind.

#include "tests/erpdb_units/UnitsDatabase.h"

using erp::erpdb::Session;
using erp::erpdb::testing::UnitsDatabase;

namespace {

const char* const kCondition = R"sql(
    INSERT INTO VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA VALUES (1, '30/60 DDL', 1);
    INSERT INTO VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA_PARC VALUES (1, 1, 30, 50), (1, 2, 60, 50);
)sql";

std::string conditionTerms(UnitsDatabase& db) {
    return db.scalar("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_OC(1)");
}

// Privileges that depend on every part of the session, checked when a statement is prepared,
// as the engine's own are: ERP tables only with the role, for COMPRADOR in company 1.
int authorize(void* data, int action, const char*, const char*, const char* database, const char*) {
    const auto* session = static_cast<const Session*>(data);
    if (action != SQLITE_READ || !database || std::string(database) != "VELDO_MAT")
        return SQLITE_OK;
    const bool allowed =
        session->roleEnabled && session->user == QLatin1String("COMPRADOR") && session->company == 1;
    return allowed ? SQLITE_OK : SQLITE_DENY;
}

} // namespace

TEST(KeptStatements, AreNotReusedOnceTheSessionChanges) {
    UnitsDatabase db;
    db.exec(kCondition);
    const struct {
        const char* change;
        void (*apply)(Session&);
    } changes[] = {
        {"role disabled", [](Session& s) { s.roleEnabled = false; }},
        {"another login", [](Session& s) { s.user = QStringLiteral("OUTRO"); }},
        {"another company", [](Session& s) { s.company = 2; }},
    };
    for (const auto& c : changes) {
        db.session.user = QStringLiteral("COMPRADOR");
        db.session.roleEnabled = true;
        db.session.company = 1;
        sqlite3_set_authorizer(db.handle(), authorize, &db.session);
        // Twice, so that the second call runs on the statement kept by the first.
        ASSERT_EQ(conditionTerms(db), "30/60") << c.change;
        ASSERT_EQ(conditionTerms(db), "30/60") << c.change;
        c.apply(db.session);
        const std::string error =
            db.error("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_OC(1)");
        // SQLite words the refusal after where it saw it: "not authorized" or "access to ... is
        // prohibited".
        EXPECT_NE(error, "") << c.change;
        sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
    }
}

TEST(KeptStatements, DoNotHoldUpClosingTheConnection) {
    UnitsDatabase db;
    db.exec(kCondition);
    ASSERT_EQ(conditionTerms(db), "30/60");
    EXPECT_EQ(db.close(), SQLITE_OK);
}
