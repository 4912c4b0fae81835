#pragma once

namespace orvex_export {

// SIGINT and SIGTERM (on Windows: Ctrl+C and Ctrl+Break) while an object of
// this class lives: the first one is only recorded, for the run to end
// itself cleanly where it checks; a second one, a second or more later, ends
// the process as it would have without the handler (one that comes sooner is
// the same interrupt delivered twice and is ignored). A signal the process
// inherited as ignored stays ignored. The handler does little more than
// store the signal's number, as a signal handler must.
class InterruptSignals {
public:
    InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;
    ~InterruptSignals();

    // The number of the signal received (SIGINT, SIGTERM), 0 while none
    // came. Safe from any thread.
    static int Received();

    // Records sig as if it had come; for tests.
    static void Simulate(int sig);
    static void Reset();
};

} // namespace orvex_export
