#!/usr/bin/env bash
# The cost of the worker process that orvex-obj-export reads, converts and
# writes a model in: the same export in one process and with the worker, in
# turns, on a small model (a 12-triangle PLY cube of assimp-testmodels) and a
# large one (a 4M-triangle PLY made by tools/bench/orvex-bench-make-ply).
# Prints figures only; nothing here fails on time. Takes about two minutes and
# 1 GB of free disk.
#
#   scripts/benchmark-worker.sh [--build DIR] [--rounds N]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
rounds=11
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--rounds N]" >&2; exit 2 ;;
    esac
done

scripts/setup-debian.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVEX_BUILD_BENCHMARKS=ON -DORVEX_BUILD_TOOLS=ON -DORVEX_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target orvex-bench-worker-cost orvex-bench-make-ply \
    orvex-obj-export

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/bench/orvex-bench-make-ply" "$work/large.ply"
for model in /usr/share/assimp/models/PLY/cube.ply "$work/large.ply"; do
    "$build/tools/bench/orvex-bench-worker-cost" "$build/orvex-obj-export/orvex-obj-export" \
        "$model" "$work" "$rounds"
done
