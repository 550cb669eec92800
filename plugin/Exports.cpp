#include "plugin/Exports.h"

#include "connection/GlobalLibrary.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/ErrorKinds.h"
#include "plugin/Library.h"

#include <QString>
#include <exception>
#include <string>

using erp::plugin::Library;

namespace {

std::string g_lastError;

// A C++ exception must not cross into the host: every entry point keeps the message of what
// failed for LibLastError and returns normally.
template <typename Body>
void guardedEntry(Body body) {
    try {
        body();
        g_lastError.clear();
    } catch (const std::exception& error) {
        g_lastError = erp::dataset::messageOf(error).toStdString();
    } catch (...) {
        g_lastError = "Erro desconhecido na biblioteca.";
    }
}

} // namespace

extern "C" {

ERP_EXPORT void ERP_CALL DBSyncXE(uintptr_t, uintptr_t, const char* settings) {
    guardedEntry([&] {
        Library::ensureStarted();
        Library::ensureApplication();
        if (!settings)
            throw erp::dataset::DatabaseError(QStringLiteral("DBSyncXE recebeu configurações vazias."));
        erp::connection::Global_Library->connectWithSettings(QString::fromLocal8Bit(settings));
        Library::markConnected();
    });
}

ERP_EXPORT void ERP_CALL SetEmpresa(double codigo_empresa) {
    guardedEntry([&] {
        Library::ensureStarted();
        Library::requireConnected("SetEmpresa");
        erp::connection::Global_Library->SetEmpresa(codigo_empresa);
    });
}

ERP_EXPORT void ERP_CALL Ex_F_RConsoleDivergenciasCompras(uintptr_t, uintptr_t modal) {
    guardedEntry([&] {
        Library::ensureStarted();
        Library::requireConnected("Ex_F_RConsoleDivergenciasCompras");
        Library::ensureWidgetApplication();
        erp::console::Ex_F_RConsoleDivergenciasCompras(erp::connection::mainConnection(), (modal & 0xFF) != 0);
    });
}

ERP_EXPORT void ERP_CALL LibExit(void) {
    guardedEntry([] { Library::release(); });
}

ERP_EXPORT const char* ERP_CALL LibLastError(void) { return g_lastError.c_str(); }

} // extern "C"
