#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: a normal build,
# and a build under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

jobs=$(nproc)

configure_build_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
configure_build_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=address,undefined
