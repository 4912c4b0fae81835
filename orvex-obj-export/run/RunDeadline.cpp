#include "run/RunDeadline.h"

#include <atomic>
#include <chrono>
#include <locale>
#include <sstream>

namespace orvex_export {

namespace {

std::atomic<bool> passed{false};
// Written before the watchdog starts and read only once passed is seen.
double limitSeconds = 0;

} // namespace

RunDeadline::RunDeadline(std::optional<double> seconds) {
    passed.store(false);
    // A limit past about 31 years is none: the clock's nanoseconds can't
    // hold one past 292 years, and a converted 1e12 s came out negative,
    // ending every run at once.
    constexpr double longestSeconds = 1e9;
    if (!seconds || *seconds > longestSeconds) {
        return;
    }
    limitSeconds = *seconds;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(*seconds));
    watchdog_ = std::thread([this, deadline] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stop_.wait_until(lock, deadline, [this] { return stopping_; })) {
            passed.store(true, std::memory_order_release);
        }
    });
}

RunDeadline::~RunDeadline() {
    if (watchdog_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        watchdog_.join();
    }
    passed.store(false);
}

bool RunDeadline::Passed() {
    return passed.load(std::memory_order_acquire);
}

std::string RunDeadline::Reason() {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "the export ran past --timeout " << limitSeconds << " s and was ended";
    return text.str();
}

void RunDeadline::Simulate() {
    passed.store(true, std::memory_order_release);
}

} // namespace orvex_export
