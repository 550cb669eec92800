// VELDO.SET_NLS_PARAMETERS and package VELDO.PKG_VELDO: the per-connection settings every
// ERP session starts with.

#include "erpdb/Session.h"
#include "erpdb/units/Packages.h"

namespace erp::erpdb::units {

namespace {

constexpr int kNoCompanyAccess = -20010; // a company the login may not work with

Session& sessionOf(CallContext& call) {
    if (!call.session)
        raise(-20000, QStringLiteral("Sessão do banco de dados não inicializada."));
    return *call.session;
}

Result setNlsParameters(CallContext& call, const Arguments&) {
    // The embedded engine always speaks the ERP's formats; what matters is that the session
    // went through the same preparation as on the server.
    sessionOf(call).nlsParametersSet = true;
    return Result::null();
}

Result setEmpresa(CallContext& call, const Arguments& args) {
    // Company 0 is no company: a connection without a default company starts on it and the
    // user picks one afterwards. Any other must be one the login may work with. The code is a
    // 32-bit integer wherever the ERP keeps it; a larger one would read back as another company.
    Session& session = sessionOf(call);
    const double company = args.wholeNumber(0, "código da empresa").value_or(0);
    if (company != 0 && session.companiesLimited) {
        Statement allowed(call.db, QStringLiteral("SELECT 1 FROM VELDO.USUARIO_EMPRESA "
                                                  "WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2"));
        allowed.bind(1, session.user).bind(2, company);
        if (!allowed.next())
            raise(kNoCompanyAccess, QStringLiteral("o usuário %1 não tem acesso à empresa %2.")
                                        .arg(session.user)
                                        .arg(qint64(company)));
    }
    session.company = company;
    return Result::null();
}

Result getEmpresa(CallContext& call, const Arguments&) {
    return Result::of(sessionOf(call).company);
}

} // namespace

std::vector<UnitDefinition> veldoUnits() {
    return {
        {{QStringLiteral("VELDO.SET_NLS_PARAMETERS"), UnitKind::Procedure, {}}, setNlsParameters},
        {{QStringLiteral("VELDO.PKG_VELDO.SET_EMPRESA"),
          UnitKind::Procedure,
          {QStringLiteral("CODIGO_EMPRESA")}},
         setEmpresa},
        {{QStringLiteral("VELDO.PKG_VELDO.GET_EMPRESA"), UnitKind::Function, {}}, getEmpresa},
    };
}

} // namespace erp::erpdb::units
