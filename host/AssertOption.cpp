/*
 * Holds one process-wide flag, off at start, in plain unsynchronised storage that both functions
 * share.
 */
#include "AssertOption.h"

namespace Orvex {

namespace {

bool assertEnabled = false;

} // namespace

bool AssertOption::IsAssertEnabled() {
    return assertEnabled;
}

void AssertOption::SetAssertEnabled(bool enabled) {
    assertEnabled = enabled;
}

} // namespace Orvex
