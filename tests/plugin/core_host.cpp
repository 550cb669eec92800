// A host whose application object is a plain (non-GUI) one, as a service or a console host
// would have: it connects, asks for a console and reports what each entry point said; or it
// connects and unloads the library without LibExit.
#include <QCoreApplication>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool unloadOnly = argc == 4 && qstrcmp(argv[3], "--unload-without-libexit") == 0;
    if (argc != 3 && !unloadOnly) {
        std::fputs("usage: plugin_core_host PLUGIN SETTINGS [--unload-without-libexit]\n", stderr);
        return 2;
    }
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    QFile settingsFile(QString::fromLocal8Bit(argv[2]));
    if (!settingsFile.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray settings = settingsFile.readAll();
    auto dbSync = reinterpret_cast<void (*)(uintptr_t, uintptr_t, const char*)>(dlsym(plugin, "DBSyncXE"));
    auto console =
        reinterpret_cast<void (*)(uintptr_t, uintptr_t)>(dlsym(plugin, "Ex_F_RConsoleDivergenciasCompras"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(plugin, "LibExit"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(plugin, "LibLastError"));
    dbSync(0, 0, settings.constData());
    std::printf("DBSyncXE: %s\n", lastError());
    if (unloadOnly) {
        // A host that drops the library without LibExit: its exit must still be clean.
        std::printf("dlclose: %d\n", dlclose(plugin));
        return 0;
    }
    console(0, 1);
    std::printf("Ex_F_RConsoleDivergenciasCompras: %s\n", lastError());
    libExit();
    std::printf("LibExit: %s\n", lastError());
    return 0;
}
