// The session units every connection runs after it opens, and the catalogue as installed.

#include "tests/erpdb_units/UnitsDatabase.h"

using erp::erpdb::StoredUnit;
using erp::erpdb::UnitKind;
using erp::erpdb::testing::UnitsDatabase;

TEST(SessionUnits, NlsParametersAreMarkedSet) {
    UnitsDatabase db;
    EXPECT_EQ(db.scalar("SELECT VELDO__SET_NLS_PARAMETERS()"), "~");
    EXPECT_TRUE(db.session.nlsParametersSet);
}

TEST(SessionUnits, CompanyIsKeptPerConnection) {
    UnitsDatabase db;
    const struct {
        const char* argument;
        const char* company;
    } cases[] = {
        {"7.0", "7"},  // bound as a double, read back as the company code
        {"0", "0"},    // a connection without a usable default company
        {"NULL", "0"}, // nothing given is no company
        {"'12'", "12"},
    };
    for (const auto& c : cases) {
        db.exec(std::string("SELECT VELDO__PKG_VELDO__SET_EMPRESA(") + c.argument + ")");
        EXPECT_EQ(db.scalar("SELECT VELDO__PKG_VELDO__GET_EMPRESA()"), c.company) << c.argument;
    }
    EXPECT_NE(db.error("SELECT VELDO__PKG_VELDO__SET_EMPRESA('abc')").find("ORA-06502"), std::string::npos);
    EXPECT_EQ(db.session.company, 12);
}

TEST(SessionUnits, EveryCatalogueUnitIsInstalledUnderItsSqliteName) {
    UnitsDatabase db;
    ASSERT_EQ(erp::erpdb::storedUnitCatalog().size(), 16u);
    for (const StoredUnit& unit : erp::erpdb::storedUnitCatalog()) {
        const std::string name =
            QString(unit.name).replace(QLatin1Char('.'), QStringLiteral("__")).toStdString();
        if (unit.kind == UnitKind::TableFunction) {
            EXPECT_EQ(db.error("SELECT * FROM " + name + "(NULL)"), "") << name;
        } else {
            const std::string exists = "SELECT COUNT(*) FROM pragma_function_list WHERE name = lower('" +
                                       name + "') AND narg = " + std::to_string(unit.arguments.size());
            EXPECT_EQ(db.scalar(exists), "1") << name;
        }
    }
}
