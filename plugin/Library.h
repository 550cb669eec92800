#pragma once

namespace erp::plugin {

// The library's life: started on the first call from the host (forms and the shared
// connection exist from then on), connected after DBSyncXE, released by LibExit.
class Library {
public:
    enum class State { Loaded, Started, Connected, Released };

    static State state();

    // Start-up: creates Global_Library, then the library-wide search dialogs, and sets the
    // short date format. Runs once; a released library refuses to start again.
    static void ensureStarted();

    // An application object, created on first need when the host has none: a GUI one when a
    // window system can be reached, otherwise a plain one, enough to connect.
    static void ensureApplication();
    // The GUI application object the forms need; fails with a clear error (never an abort of
    // the host) when there is no display to show windows on or the host's application object
    // is not a GUI one.
    static void ensureWidgetApplication();

    static void markConnected();
    // Throws when DBSyncXE has not connected yet.
    static void requireConnected(const char* entryPoint);

    // LibExit: the search dialogs go first, then Global_Library with its connection.
    static void release();

};

} // namespace erp::plugin
