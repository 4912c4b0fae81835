#include "InterruptSignals.h"

#include <atomic>
#include <csignal>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#endif

namespace orvex_export {

namespace {

// Lock-free, so storing it is safe in a signal handler.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need a lock-free flag");

#if defined(_WIN32)
BOOL WINAPI OnConsoleControl(DWORD event) {
    // Not CTRL_CLOSE_EVENT: Windows ends the process as soon as the handler
    // returns, before the run could clean up.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    // A second one goes on to the default handler, which ends the process.
    int expected = 0;
    return received.compare_exchange_strong(expected, event == CTRL_C_EVENT ? SIGINT : SIGTERM)
               ? TRUE
               : FALSE;
}
#else
struct sigaction previousInt;
struct sigaction previousTerm;

extern "C" void OnSignal(int sig) {
    received.store(sig);
}
#endif

} // namespace

InterruptSignals::InterruptSignals() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler is reset as it runs: a second signal ends the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
#endif
}

InterruptSignals::~InterruptSignals() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
#else
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
#endif
}

int InterruptSignals::Received() {
    return received.load();
}

void InterruptSignals::Simulate(int sig) {
    received.store(sig);
}

void InterruptSignals::Reset() {
    received.store(0);
}

} // namespace orvex_export
