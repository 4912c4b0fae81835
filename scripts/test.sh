#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: a normal build,
# and a build under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer. After the normal build, its Debian packages are
# installed, used and removed again (as root; scripts/test-packages.sh),
# and the batch scripts convert a folder of models through GNU parallel and
# a local Slurm (scripts/test-batch.sh).
# Last, the export fuzz target runs for a bounded time from the seed corpus
# and the findings.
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

echo "== Debian packages of the normal build"
scripts/test-packages.sh build/release

echo "== batch scripts: manifests, GNU parallel and a local Slurm"
scripts/test-batch.sh build/release

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=address,undefined

# Only the fuzz target is built with clang: everything else was built and
# tested above. It works on a copy of the corpus, so the inputs it adds stay
# out of the source tree. A crash, a timeout or a problem the harness reports
# ends it with a failure, and the input is kept in build/fuzz/findings.
echo "== export fuzz target, ${ORVEX_FUZZ_SECONDS:=180} seconds"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVEX_BUILD_FUZZERS=ON
cmake --build build/fuzz -j "$jobs" --target orvex_export_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/corpus/* tests/fuzz/findings/* "$corpus"
mkdir -p build/fuzz/findings
build/fuzz/tests/fuzz/orvex_export_fuzzer -max_total_time="$ORVEX_FUZZ_SECONDS" -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ "$corpus"
