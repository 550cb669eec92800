// erp-host: plays the host ERP program. It loads the plug-in by path, hands it the
// connection settings read from a file, and calls its entry points in the required order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifndef ERP_DEFAULT_PLUGIN_PATH
#define ERP_DEFAULT_PLUGIN_PATH ""
#endif

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions, and a call through the wrong one unbalances the
// stack. The other targets here need no keyword, so the macro is empty there.
#define ERP_CALL __stdcall
#else
#define ERP_CALL
#endif

namespace {

using DBSyncXEFn = void(ERP_CALL*)(uintptr_t, uintptr_t, const char*);
using SetEmpresaFn = void(ERP_CALL*)(double);
using ConsoleFn = void(ERP_CALL*)(uintptr_t, uintptr_t);
using LibExitFn = void(ERP_CALL*)();
using LibLastErrorFn = const char*(ERP_CALL*)();

const char* const kUsage =
    "usage: erp-host [--plugin PATH] --settings FILE [--company CODE] [--modeless] [--connect-only]\n";

struct Options {
    std::string plugin = ERP_DEFAULT_PLUGIN_PATH;
    std::string settings;
    // Stays empty without --company, and main then skips SetEmpresa altogether.
    std::string company;
    bool modeless = false;
    bool connectOnly = false;
};

// Reads the options left to right, so a repeated option keeps its last value. An unknown word or a
// missing value ends the parse with false, and main prints the usage text.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the option and moves i onto it, so the loop's own ++i lands on the
        // next option. With "--settings a.ini --modeless", i goes from 1 to 2 here and the loop
        // continues at 3. An option that comes last has no value and fails.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--plugin") {
            if (!value(options.plugin))
                return false;
        } else if (arg == "--settings") {
            if (!value(options.settings))
                return false;
        } else if (arg == "--company") {
            if (!value(options.company))
                return false;
        } else if (arg == "--modeless") {
            options.modeless = true;
        } else if (arg == "--connect-only") {
            options.connectOnly = true;
        } else {
            return false;
        }
    }
    // --settings has no default and must be given; --plugin may be left out only when the build
    // supplied a path.
    return !options.settings.empty() && !options.plugin.empty();
}

// The whole settings file (a pipe from the shell serves as well); false when it cannot be
// read, a folder included.
bool readSettings(const std::string& path, std::string& text) {
    std::error_code error;
    // On Linux a folder can be opened like a file and fails only when read, so it is turned away
    // first. The error_code overload keeps a missing path from throwing here; the open below then
    // fails instead.
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    try {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return false; // the stream reports a failed read by throwing
    }
    return !file.bad();
}

// Holds the library loaded for as long as the object lives. Function pointers taken from entry()
// are valid only until the destructor runs.
class Plugin {
public:
    explicit Plugin(const std::string& path) {
#ifdef _WIN32
        handle_ = LoadLibraryA(path.c_str());
#else
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not in
        // the middle of a later call. RTLD_LOCAL keeps the plug-in's symbols from serving
        // libraries loaded afterwards.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~Plugin() {
        if (!handle_)
            return;
#ifdef _WIN32
        FreeLibrary(static_cast<HMODULE>(handle_));
#else
        dlclose(handle_);
#endif
    }
    bool loaded() const { return handle_ != nullptr; }
    // Must be called right after the failed load: the system keeps only the latest error, and
    // dlerror() also forgets its message once it has been read.
    static std::string loadError() {
#ifdef _WIN32
        return "LoadLibrary failed with code " + std::to_string(GetLastError());
#else
        const char* error = dlerror();
        return error ? error : "unknown error";
#endif
    }
    // Null when the library exports no such name. The cast checks nothing, so Fn must match the
    // exported function's real signature and calling convention.
    template <typename Fn>
    Fn entry(const char* name) const {
#ifdef _WIN32
        return reinterpret_cast<Fn>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
        return reinterpret_cast<Fn>(dlsym(handle_, name));
#endif
    }

private:
    void* handle_ = nullptr;
};

} // namespace

// Returns 2 for a bad command line or settings file, 1 when the plug-in cannot be loaded or
// reports an error, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string settings;
    if (!readSettings(options.settings, settings)) {
        std::fprintf(stderr, "erp-host: cannot read the settings file %s%s\n", options.settings.c_str(),
                     std::filesystem::is_directory(options.settings) ? ": it is a folder" : "");
        return 2;
    }

    // Lives until main returns, so the library is unloaded only after LibExit and the last look at
    // LibLastError.
    Plugin plugin(options.plugin);
    if (!plugin.loaded()) {
        std::fprintf(stderr, "erp-host: cannot load %s: %s\n", options.plugin.c_str(), Plugin::loadError().c_str());
        return 1;
    }
    const auto dbSync = plugin.entry<DBSyncXEFn>("DBSyncXE");
    const auto setEmpresa = plugin.entry<SetEmpresaFn>("SetEmpresa");
    const auto console = plugin.entry<ConsoleFn>("Ex_F_RConsoleDivergenciasCompras");
    const auto libExit = plugin.entry<LibExitFn>("LibExit");
    const auto lastError = plugin.entry<LibLastErrorFn>("LibLastError");
    // All five are checked before the first call, so a library lacking one of them is refused
    // before any connection is attempted.
    if (!dbSync || !setEmpresa || !console || !libExit || !lastError) {
        std::fprintf(stderr, "erp-host: %s does not export the plug-in's entry points\n", options.plugin.c_str());
        return 1;
    }
    // Every call is followed by a look at LibLastError: the plug-in reports, never throws.
    auto failed = [&](const char* what) {
        // Null and empty text both mean that the last call succeeded.
        const char* message = lastError();
        if (!message || !*message)
            return false;
        std::fprintf(stderr, "erp-host: %s failed: %s\n", what, message);
        // Runs after the message is printed, because the text belongs to the plug-in that is being
        // shut down.
        libExit();
        return true;
    };

    dbSync(0, 0, settings.c_str());
    if (failed("DBSyncXE"))
        return 1;
    if (!options.company.empty()) {
        char* end = nullptr;
        const double company = std::strtod(options.company.c_str(), &end);
        // strtod leaves end at the first character it could not use: "12" ends at the terminator
        // and passes, "12x" stops at the x, and "abc" never leaves the start. The last two are
        // refused.
        if (end == options.company.c_str() || *end) {
            std::fprintf(stderr, "erp-host: --company takes a number\n");
            // DBSyncXE has already succeeded by now, so even a mistake on the command line has to
            // go through LibExit.
            libExit();
            return 2;
        }
        setEmpresa(company);
        if (failed("SetEmpresa"))
            return 1;
    }
    if (options.connectOnly) {
        std::puts("Conexão com o banco de dados estabelecida.");
    } else {
        // The second argument is 1 for a modal console and 0 for a modeless one.
        console(0, options.modeless ? 0 : 1);
        if (failed("Ex_F_RConsoleDivergenciasCompras"))
            return 1;
        // A modeless console lives in the host's event loop, as in the ERP itself: it runs
        // here until the last window closes.
        if (options.modeless && QApplication::instance()) {
            // Set explicitly because exec() below has to return when the last window closes,
            // whatever the setting was before; otherwise LibExit would not be reached.
            QApplication::setQuitOnLastWindowClosed(true);
            QApplication::exec();
        }
    }
    libExit();
    if (*lastError()) {
        std::fprintf(stderr, "erp-host: LibExit failed: %s\n", lastError());
        return 1;
    }
    return 0;
}
