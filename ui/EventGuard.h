#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace erp::ui {

// Every event handler of the product runs through here, so that no exception ever crosses
// the Qt event loop: a silent abort ends the user's action quietly, any other error is shown
// by the application's standard error dialog (MessageService::error).
class EventGuard {
public:
    // Returns false when the handler ended by an exception.
    static bool run(const std::function<void()>& handler);

    // Shows an error the way run() would: what dataset::messageOf says of it; a silent abort
    // shows nothing.
    static void report(std::exception_ptr error);

    // Runs code that triggers another guarded handler (a button's click, for instance) and
    // rethrows here whatever that handler raised, so that a silent abort in the handler also
    // stops the caller, as when one handler calls another directly.
    static void forward(const std::function<void()>& trigger);
};

// Wraps a handler for QObject::connect: the returned callable accepts the signal's arguments
// (handing them on when the handler takes them) and runs the handler through the guard.
template <class Handler> auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        EventGuard::run([&] {
            if constexpr (std::is_invocable_v<Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

} // namespace erp::ui
