#!/usr/bin/env bash
# Makes the Debian packages from a build folder that is already built
# (build/release by default), installs them with apt-get, and uses them as a
# user would: /usr/bin/orvex-obj-export converts a textured model from
# assimp-testmodels, pkg-config knows the plug-in, and the example host
# builds against the installed CMake package and exports a quad, which the
# build's orvex_quad_check reads back. Then it removes the packages again.
#
#   scripts/test-packages.sh [BUILD_DIR]
#
# apt-get needs root: run as anyone else, it says so and tests nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(cd "${1:-build/release}" && pwd)
packages=(orvex-obj-consumer-dev orvex-obj-consumer)

if [ "$(id -u)" -ne 0 ]; then
    echo "packages: skipped: installing Debian packages with apt-get needs root"
    exit 0
fi

start=$SECONDS
work=$(mktemp -d)
remove_packages() {
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "${packages[@]}" >/dev/null
}
installed=false
cleanup() {
    if $installed; then
        remove_packages || echo "packages: could not remove ${packages[*]}" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Installed packages of an earlier run that stopped half-way would stand in
# for the new ones, which apt-get takes for the same version.
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        echo "packages: removing $package, left installed by an earlier run"
        remove_packages
        break
    fi
done

echo "packages: cpack -G DEB in $build"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$build/packages" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}
debs=("$build"/packages/*.deb)
# CPack leaves the dependencies out, with no more than a warning, when
# dpkg-shlibdeps or file is missing.
runtime_deb=("$build"/packages/orvex-obj-consumer_*.deb)
depends=$(dpkg-deb -f "${runtime_deb[0]}" Depends)
if [[ "$depends" != *libassimp* || "$depends" != *libboost-filesystem* ]]; then
    echo "packages: ${runtime_deb[0]##*/} does not depend on assimp and Boost: '$depends'" >&2
    exit 1
fi
echo "packages: installing ${debs[*]##*/}"
installed=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" \
    >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    exit 1
}

/usr/bin/orvex-obj-export --version
model=/usr/share/assimp/models/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf
mkdir -p "$work/truck"
/usr/bin/orvex-obj-export --quiet "$model" "$work/truck/truck.obj"
for written in truck.obj truck.mtl truck/CesiumMilkTruck.png; do
    if [ ! -s "$work/truck/$written" ]; then
        echo "packages: /usr/bin/orvex-obj-export left no $written" >&2
        exit 1
    fi
done

pkg-config --exists --print-errors orvex_obj_consumer

cmake -S examples/textured-quad -B "$work/example" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/example" >/dev/null
mkdir -p "$work/quad/out"
cp "$(dirname "$model")/CesiumMilkTruck.png" "$work/quad/image.png"
"$work/example/textured-quad" "$work/quad/out/quad.obj" "$work/quad/image.png"
"$build/tests/install/orvex_quad_check" --gtest_brief=1 "$work/quad/out/quad.obj" \
    "$work/quad/image.png"

remove_packages
installed=false
if [ -e /usr/bin/orvex-obj-export ] || [ -e /usr/include/orvex_obj_consumer ]; then
    echo "packages: removing ${packages[*]} left files behind" >&2
    exit 1
fi
echo "packages: passed in $((SECONDS - start)) s"
