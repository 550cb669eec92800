#include "plugin/Library.h"

#include "connection/GlobalLibrary.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Errors.h"
#include "batch/BatchOpener.h"
#include "details/form/DetailsOpener.h"
#include "erpdb/EmbeddedDatabase.h"
#include "panel/PanelOpener.h"
#include "plugin/DisplayProbe.h"
#include "search/SearchDialogs.h"
#include "ui/FormBase.h"

#include <QApplication>
#include <clocale>
#include <string>

namespace erp::plugin {

using dataset::DatabaseError;

namespace {

Library::State g_state = Library::State::Loaded;
QCoreApplication* g_ownApplication = nullptr;

// Qt keeps pointers to argc/argv for the application's whole life.
int g_argc = 1;
char g_programName[] = "ConsoleDivergenciasCompras";
char* g_argv[] = {g_programName, nullptr};

// Qt sets the C locale from the environment when its application object starts; the host's
// number and date formatting must not change because the library started one.
template <typename Application>
Application* startApplication() {
    const std::string hostLocale = std::setlocale(LC_ALL, nullptr);
    auto* application = new Application(g_argc, g_argv);
    std::setlocale(LC_ALL, hostLocale.c_str());
    return application;
}

// A host may unload the library without calling LibExit. What the library registered with
// Qt and SQLite (its forms, its database connection in Qt's registry, with functions and
// modules whose code lives here) must go with it: left behind, Qt reaches into unloaded code
// when the host exits.
struct ReleaseAtUnload {
    ReleaseAtUnload() = default;
    ReleaseAtUnload(const ReleaseAtUnload&) = delete;
    ReleaseAtUnload& operator=(const ReleaseAtUnload&) = delete;
    ~ReleaseAtUnload() {
        if (g_state != Library::State::Started && g_state != Library::State::Connected)
            return;
        try {
            if (QCoreApplication::instance()) {
                Library::release();
                return;
            }
            // At the process's exit, after the host's application object (and with it what
            // windows need) is gone: only the database connection is closed.
            delete std::exchange(connection::Global_Library, nullptr);
        } catch (...) {
            // Nobody is left to tell.
        }
    }
} g_releaseAtUnload;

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
    console::TF_RConsoleDivergenciasCompras::setDetailsOpener(&details::openDetails);
    console::TF_RConsoleDivergenciasCompras::setBatchResolver(&batch::openBatchResolve);
    panel::installPanelOpener();
    // The library's pt-BR formats (dates "dd/MM/yyyy") are set on its own forms and formatters,
    // never as the process's default locale: that one is the host's.
    g_state = State::Started;
}

void Library::ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // Connecting needs an application object (Qt's database drivers are plugins) but no
    // display: where no window system can be reached a plain one serves, and windows are
    // refused later with a clear error instead of Qt aborting the host.
    if (windowSystemReachable()) {
        auto* application = startApplication<QApplication>();
        application->setQuitOnLastWindowClosed(false);
        g_ownApplication = application;
    } else {
        g_ownApplication = startApplication<QCoreApplication>();
    }
}

void Library::ensureWidgetApplication() {
    ensureApplication();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QCoreApplication::instance() != g_ownApplication)
        throw DatabaseError(QStringLiteral("O programa hospedeiro não tem uma aplicação gráfica (QApplication): "
                                           "as janelas da biblioteca não podem ser abertas."));
    throw DatabaseError(QStringLiteral("Não há tela disponível para as janelas da biblioteca: defina DISPLAY com "
                                       "uma tela acessível (ou QT_QPA_PLATFORM=offscreen)."));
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
