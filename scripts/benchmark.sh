#!/usr/bin/env bash
# Sets up the machine, builds in Release, and runs the benchmarks: the export
# of synthetic meshes against the floor (tools/bench/orvex-obj-bench), then
# the whole-process comparison with `assimp export` and assimp's bare import
# on 1M- and 4M-triangle PLY models (tools/bench/compare_assimp.py). Prints
# figures only; nothing here fails on time. Takes about ten minutes, 2 GB of
# memory and 3 GB of free disk.
#
#   scripts/benchmark.sh [--build DIR] [--quick]
#
# --quick runs each benchmark once and skips the comparison with assimp,
# whose own export takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
quick=false
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --quick) quick=true; shift ;;
        *) echo "usage: $0 [--build DIR] [--quick]" >&2; exit 2 ;;
    esac
done

scripts/setup-debian.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVEX_BUILD_BENCHMARKS=ON -DORVEX_BUILD_TOOLS=ON -DORVEX_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target orvex-obj-bench orvex-bench-make-ply \
    orvex-bench-import-time orvex-obj-export

if $quick; then
    "$build/tools/bench/orvex-obj-bench"
    exit 0
fi
# The best of five runs of each benchmark, their order shuffled, so that a
# busy moment of the machine neither sets a figure nor falls on the exporter
# alone; the comparison takes the medians of three interleaved rounds.
"$build/tools/bench/orvex-obj-bench" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true
python3 tools/bench/compare_assimp.py --build "$build" --rounds 3

# The whole process on the 4M-triangle PLY through orvex-obj-export's direct
# reader against its assimp route, in a section of its own
# (tools/bench/direct_reader_benchmark.py; --before PROGRAM compares with a
# build from before the direct readers).
python3 tools/bench/direct_reader_benchmark.py --build "$build" --rounds 5
