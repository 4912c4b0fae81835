#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: a normal build,
# and a build under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer; the tests of the writer threads run a third
# time under ThreadSanitizer. After the normal build, its Debian packages are
# installed, used and removed again (as root; scripts/test-packages.sh),
# and the batch scripts convert a folder of models through GNU parallel and
# a local Slurm (scripts/test-batch.sh). Then the Windows x64 cross build
# runs its tests under Wine (scripts/test-windows.sh). Last, the three fuzz
# targets run for a bounded time from their seed corpora and findings.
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
scripts/check-security-page.py build/release

echo "== Debian packages of the normal build"
scripts/test-packages.sh build/release

echo "== batch scripts: manifests, GNU parallel and a local Slurm"
scripts/test-batch.sh build/release

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=address,undefined

# The writer threads under ThreadSanitizer: only the tests that run them, the
# writer's tests once more with threads and the threaded writer's own, in a
# small build of their own.
echo "== ThreadSanitizer build of the threaded writer's tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=thread \
    -DORVEX_BUILD_TOOLS=OFF
cmake --build build/tsan -j "$jobs" --target writer_tests threaded_writer_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^(ThreadedWriter\.|.*\.threads[0-9]+$)'

echo "== Windows x64 cross build, tests under Wine"
scripts/test-windows.sh build/windows

# Only the fuzz targets are built with clang: everything else was built and
# tested above. Each works on a copy of its corpus, so the inputs it adds
# stay out of the source tree. A crash, a timeout or a problem the harness
# reports ends it with a failure, and the input is kept in
# build/fuzz/findings. ORVEX_FUZZ_SECONDS is the time of all of them
# together: the direct PLY and STL readers (orvex-obj-export's, against
# assimp's) a tenth each; of the rest, the export target half, the
# conversion target (orvex-obj-export's scene conversion and export) a
# quarter, the import target (the checks of a model's bytes before assimp's
# reader) what is left.
fuzz_seconds=${ORVEX_FUZZ_SECONDS:=180}
# at_least_one N: N, or 1 below it; libFuzzer takes -max_total_time=0 for no
# limit at all.
at_least_one() {
    echo $(($1 > 0 ? $1 : 1))
}
reader_seconds=$(at_least_one $((fuzz_seconds / 10)))
rest_seconds=$((fuzz_seconds - 2 * reader_seconds))
export_seconds=$(at_least_one $((rest_seconds / 2)))
conversion_seconds=$(at_least_one $((rest_seconds / 4)))
import_seconds=$(at_least_one $((rest_seconds - export_seconds - conversion_seconds)))
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVEX_BUILD_FUZZERS=ON
cmake --build build/fuzz -j "$jobs" --target orvex_export_fuzzer orvex_conversion_fuzzer \
    orvex_import_fuzzer orvex_ply_reader_fuzzer orvex_stl_reader_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p build/fuzz/findings

run_fuzzer() {
    local target=$1 seconds=$2
    shift 2
    echo "== $target, $seconds seconds"
    rm -rf "${corpus:?}"/*
    cp "$@" "$corpus"
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ "$corpus"
}

run_fuzzer orvex_export_fuzzer "$export_seconds" tests/fuzz/corpus/* tests/fuzz/findings/*
run_fuzzer orvex_conversion_fuzzer "$conversion_seconds" \
    tests/fuzz/conversion-corpus/* $(find tests/fuzz/conversion-findings -type f 2>/dev/null)
run_fuzzer orvex_import_fuzzer "$import_seconds" \
    tests/fuzz/import-corpus/* $(find tests/fuzz/import-findings -type f 2>/dev/null)
run_fuzzer orvex_ply_reader_fuzzer "$reader_seconds" tests/fuzz/ply-corpus/*
run_fuzzer orvex_stl_reader_fuzzer "$reader_seconds" tests/fuzz/stl-corpus/*
