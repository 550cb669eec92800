/*
 * Tells whether a window system can be reached, by making a short trial connection to the X11 or
 * Wayland display that the environment names. The platforms in QT_QPA_PLATFORM decide which probes
 * run; with none named, Wayland is tried and then X11. Each probe closes what it opened, so
 * nothing stays connected afterwards.
 */
#include "plugin/DisplayProbe.h"

#include <QByteArray>
#include <QList>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace erp::plugin {

#if defined(_WIN32) || defined(__APPLE__)

bool windowSystemReachable() {
    return true;
}

#else

namespace {

// libxcb is what Qt's own X11 platform connects through; it is loaded only for this test, so
// the library does not depend on it where X11 is not used.
bool x11Reachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool reachable = false;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        // xcb_connect reports failure through the error state of the object it returns, so a
        // non-null pointer alone proves nothing. A failed connection must still be disconnected,
        // and that has to happen before the library is unloaded.
        reachable = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return reachable;
}

bool waylandReachable() {
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        return false;
    // A relative name is a socket in the runtime directory: "wayland-0" under "/run/user/1000"
    // becomes "/run/user/1000/wayland-0". An absolute path is used as it is.
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the whole array is refused too, since the zeroed address must keep a final
    // null byte after the copy.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool reachable =
        ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socketFd);
    return reachable;
}

} // namespace

bool windowSystemReachable() {
    // QT_QPA_PLATFORM may list several platforms, tried in order.
    const QList<QByteArray> platforms = qgetenv("QT_QPA_PLATFORM").split(';');
    bool named = false;
    for (QByteArray platform : platforms) {
        platform = platform.trimmed();
        const qsizetype colon = platform.indexOf(':'); // "offscreen:size=..."
        if (colon >= 0)
            platform.truncate(colon);
        if (platform.isEmpty())
            continue;
        named = true;
        if (platform == "xcb") {
            if (x11Reachable())
                return true;
        } else if (platform.startsWith("wayland")) {
            if (waylandReachable())
                return true;
        } else {
            return true; // needs no window system of ours to test
        }
    }
    // An unset variable splits into one empty entry, so named stays false and both systems are
    // tried. If "xcb" was named and failed, the answer is false even where Wayland is running.
    return !named && (waylandReachable() || x11Reachable());
}

#endif

} // namespace erp::plugin
