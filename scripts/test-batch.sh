#!/usr/bin/env bash
# Tests the batch scripts (scripts/batch): the manifest and the one-model
# step with a stand-in exporter, then orvex-obj-export over a folder of
# models through GNU parallel (locally and through an sshloginfile) and a
# Slurm job array on a one-node cluster started for the test, all of which
# must write the same files. The Slurm part needs root; run as anyone else it
# says that it skipped it. It builds orvex-obj-export and the OBJ checker in
# BUILD_DIR (build/release by default) when they are missing or stale.
#
#   scripts/test-batch.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}

scripts/setup-debian.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target orvex-obj-export orvex-obj-export-test-hooks orvex_obj_check

start=$SECONDS
status=0
scripts/batch/tests/manifest.sh "$build/orvex-obj-export/orvex-obj-export" || status=1
scripts/batch/tests/engines.sh "$build/orvex-obj-export/orvex-obj-export" \
    "$build/tests/batch/orvex_obj_check" \
    "$build/tests/orvex-obj-export/orvex-obj-export-test-hooks" || status=1
echo "batch: $((SECONDS - start)) s"
exit "$status"
