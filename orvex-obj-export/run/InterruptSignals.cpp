#include "run/InterruptSignals.h"

#include <atomic>
#include <csignal>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <time.h>
#endif

namespace orvex_export {

namespace {

// Lock-free, so storing it is safe in a signal handler.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need a lock-free flag");

#if defined(_WIN32)
BOOL WINAPI OnConsoleControl(DWORD event) {
    // The console is closing: Windows ends the process as soon as the
    // handler returns, or a few seconds after it was called. The handler
    // keeps its thread until then, and the run, told of an interrupt, ends
    // as after Ctrl+C (removing what it had half written, 130) and exits
    // the process itself in that time; a batch's workers end with it.
    if (event == CTRL_CLOSE_EVENT) {
        int expected = 0;
        received.compare_exchange_strong(expected, SIGINT);
        Sleep(INFINITE);
        return TRUE;
    }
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

// When the first signal came, in milliseconds of the monotonic clock.
std::atomic<long long> firstAt{0};
static_assert(std::atomic<long long>::is_always_lock_free, "signal handlers need a lock-free time");

// A signal within this time of the first is the same interrupt delivered
// twice, not a second request: Ctrl+C on a terminal signals every process of
// the foreground group, and a batch passes the signal on to its workers as
// well; timeout(1) signals its child and then the child's group.
constexpr long long repeatMilliseconds = 1000;

long long MonotonicMilliseconds() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only calls that are safe in a signal handler: clock_gettime, sigaction
// and raise.
extern "C" void OnSignal(int sig) {
    const long long now = MonotonicMilliseconds();
    int expected = 0;
    if (received.compare_exchange_strong(expected, sig)) {
        firstAt.store(now);
        return;
    }
    // Another thread may take a signal between the first one's exchange
    // and its time: no time yet is the same interrupt too.
    const long long first = firstAt.load();
    if (first == 0 || now - first < repeatMilliseconds) {
        return;
    }
    // A second request: end the process as the signal would have without
    // the handler.
    sigaction(sig, sig == SIGINT ? &previousInt : &previousTerm, nullptr);
    raise(sig);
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
    // Either signal may come while the handler runs for the other.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0;
    // A signal the process was started with ignored stays ignored: a shell
    // runs background jobs with SIGINT ignored, so that Ctrl+C reaches only
    // the job in the foreground.
    for (const auto& [sig, previous] :
         {std::pair{SIGINT, &previousInt}, std::pair{SIGTERM, &previousTerm}}) {
        sigaction(sig, nullptr, previous);
        if (previous->sa_handler != SIG_IGN) {
            sigaction(sig, &action, nullptr);
        }
    }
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
