#!/usr/bin/env bash
# Installs what building, testing and running the exporter need on Debian 12,
# and the de_DE.UTF-8 locale that the locale tests run under. Safe to run
# again; it installs only what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev file
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-filesystem-dev libboost-thread-dev zlib1g-dev
    libassimp-dev assimp-utils assimp-testmodels
    libtinyobjloader-dev nlohmann-json3-dev libstb-dev libmeshoptimizer-dev libcli11-dev
    libjemalloc-dev
    clang libclang-rt-14-dev
    locales
    parallel slurm-wlm munge iproute2
    lintian help2man
    unicode-data xfsprogs
    python3
)

"$(dirname "$0")/install-missing.sh" setup "${packages[@]}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "setup: generating the de_DE.UTF-8 locale"
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen
fi
