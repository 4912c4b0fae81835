#!/usr/bin/env bash
# Sets up the machine, builds in Release, and runs the benchmarks: the export
# of synthetic meshes against the floor (tools/bench/orvex-obj-bench), then
# the whole-process comparison with `assimp export` and assimp's bare import
# on 1M- and 4M-triangle PLY models (tools/bench/compare_assimp.py). Both
# print, for every target, the median and the min-max of interleaved rounds
# and whether the median holds it. Figures only; nothing here fails on time.
# Takes about ten minutes, 2 GB of memory and 3 GB of free disk. valgrind
# counts the per-group instructions where the processor's counter is out of
# reach (a virtual machine).
#
#   scripts/benchmark.sh [--build DIR] [--quick] [--against REV]
#
# --quick runs each benchmark once and skips the comparison with assimp,
# whose own export takes about a minute. --against REV (d46e7a0 by default)
# also builds the program of that commit in a worktree of its own beside
# the build and times the small models of assimp-testmodels through both,
# in interleaved hyperfine rounds (tools/bench/compare_small_models.py):
# the fixed cost per model that a batch of many small parts pays.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
quick=false
against=d46e7a0
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --quick) quick=true; shift ;;
        --against) against=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--quick] [--against REV]" >&2; exit 2 ;;
    esac
done

scripts/setup-debian.sh
scripts/install-missing.sh benchmark valgrind hyperfine git

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVEX_BUILD_BENCHMARKS=ON -DORVEX_BUILD_TOOLS=ON -DORVEX_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target orvex-obj-bench orvex-bench-make-ply \
    orvex-bench-import-time orvex-obj-export

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
if $quick; then
    "$build/tools/bench/orvex-obj-bench"
    exit 0
fi
# Five rounds of every benchmark, their order shuffled, so that a busy
# moment of the machine falls on the exporter and the floor alike; the
# figures are medians of the rounds. The comparison with assimp runs three
# interleaved rounds.
"$build/tools/bench/orvex-obj-bench" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 tools/bench/compare_assimp.py --build "$build" --rounds 3

# The earlier program, built as it was: its tree is a detached worktree of
# this repository, made once and moved to the commit asked for.
old_tree="$build/against-tree"
if [ ! -d "$old_tree" ]; then
    git worktree add --detach "$old_tree" "$against"
else
    git -C "$old_tree" checkout --detach --quiet "$against"
fi
cmake -S "$old_tree" -B "$build/against" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVEX_BUILD_TESTS=OFF
cmake --build "$build/against" -j "$(nproc)" --target orvex-obj-export
old_program=$(find "$build/against" -type f -name orvex-obj-export -perm -u+x | head -n 1)
python3 tools/bench/compare_small_models.py "$old_program" "$build/orvex-obj-export/orvex-obj-export"

# The whole process on the 4M-triangle PLY through orvex-obj-export's direct
# reader against its assimp route, in a section of its own
# (tools/bench/direct_reader_benchmark.py; --before PROGRAM compares with a
# build from before the direct readers).
python3 tools/bench/direct_reader_benchmark.py --build "$build" --rounds 5
