#include "ui/EventGuard.h"

#include "dataset/ErrorKinds.h"
#include "ui/MessageService.h"

#include <QString>

namespace erp::ui {

namespace {

// Set by forward() for the first guarded handler it reaches; handlers further down (a modal
// dialog's own buttons, say) handle their errors as usual.
bool forwardRequested = false;
std::exception_ptr forwardedError;

} // namespace

bool EventGuard::run(const std::function<void()>& handler) {
    const bool deferToCaller = std::exchange(forwardRequested, false);
    try {
        handler();
        return true;
    } catch (...) {
        if (deferToCaller)
            forwardedError = std::current_exception();
        else
            report(std::current_exception());
        return false;
    }
}

void EventGuard::report(std::exception_ptr error) {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const dataset::SilentAbort&) {
    } catch (const std::exception& e) {
        MessageService::error(dataset::messageOf(e));
    } catch (...) {
        MessageService::error(QStringLiteral("Erro desconhecido."));
    }
}

void EventGuard::forward(const std::function<void()>& trigger) {
    const bool outerRequest = std::exchange(forwardRequested, true);
    std::exception_ptr outerError = std::exchange(forwardedError, nullptr);
    try {
        trigger();
    } catch (...) {
        forwardRequested = outerRequest;
        forwardedError = outerError;
        throw;
    }
    forwardRequested = outerRequest;
    std::exception_ptr raised = std::exchange(forwardedError, outerError);
    if (raised)
        std::rethrow_exception(raised);
}

} // namespace erp::ui
