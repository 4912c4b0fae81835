#!/usr/bin/env bash
# Sets up the machine and builds the plug-in. The command-line exporter that
# runs it on a real model is not built yet.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
echo "built build/release/src/liborvex_obj_consumer.so"
