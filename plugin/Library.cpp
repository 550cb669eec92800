#include "plugin/Library.h"

#include "connection/GlobalLibrary.h"
#include "dataset/Errors.h"
#include "details/DetailsOpener.h"
#include "erpdb/EmbeddedDatabase.h"
#include "search/SearchDialogs.h"
#include "ui/FormBase.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <string>

namespace erp::plugin {

using dataset::DatabaseError;

namespace {

Library::State g_state = Library::State::Loaded;
QApplication* g_ownApplication = nullptr;

// Qt keeps pointers to argc/argv for the application's whole life.
int g_argc = 1;
char g_programName[] = "ConsoleDivergenciasCompras";
char* g_argv[] = {g_programName, nullptr};

bool displayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

} // namespace

Library::State Library::state() { return g_state; }

void Library::ensureStarted() {
    if (g_state == State::Released)
        throw DatabaseError(QStringLiteral("A biblioteca já foi liberada por LibExit."));
    if (g_state != State::Loaded)
        return;
    erpdb::registerEmbeddedDatabase();
    connection::Global_Library = new connection::TGlobal_Library();
    // The library-wide search dialogs are created here, right after Global_Library. There may be
    // no application object yet (it is made on the first entry point that shows something), so
    // each dialog builds its window on first use; the dialogs themselves exist from now on.
    search::createSearchDialogs();
    // The console opens its details through this seam, so that it need not know the details form.
    details::installDetailsOpener();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // dates "dd/MM/yyyy"
    g_state = State::Started;
}

void Library::ensureApplication() {
    if (QCoreApplication::instance())
        return;
    if (!displayAvailable())
        throw DatabaseError(QStringLiteral("Não há tela disponível para as janelas da biblioteca: defina DISPLAY "
                                           "(ou QT_QPA_PLATFORM=offscreen)."));
    // Qt sets the C locale from the environment; the host's number formatting must not change.
    const std::string hostLocale = std::setlocale(LC_ALL, nullptr);
    g_ownApplication = new QApplication(g_argc, g_argv);
    g_ownApplication->setQuitOnLastWindowClosed(false);
    std::setlocale(LC_ALL, hostLocale.c_str());
}

void Library::markConnected() { g_state = State::Connected; }

void Library::requireConnected(const char* entryPoint) {
    if (g_state == State::Released)
        throw DatabaseError(QStringLiteral("A biblioteca já foi liberada por LibExit."));
    if (g_state != State::Connected)
        throw DatabaseError(QStringLiteral("%1 chamado antes de DBSyncXE: não há conexão com o banco de dados.")
                                .arg(QLatin1String(entryPoint)));
}

void Library::release() {
    if (g_state == State::Released)
        throw DatabaseError(QStringLiteral("A biblioteca já foi liberada por LibExit."));
    // The library-wide search dialogs are released here, before Global_Library. Consoles the
    // host left open use its connection, so they go first as well.
    search::releaseSearchDialogs(); // F_PesquisaGlobal7, then F_PesquisaGlobalXE
    ui::FormBase::destroyAllForms();
    delete std::exchange(connection::Global_Library, nullptr);
    delete std::exchange(g_ownApplication, nullptr);
    g_state = State::Released;
}

} // namespace erp::plugin
