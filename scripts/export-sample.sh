#!/usr/bin/env bash
# The main job on a fresh Debian machine: installs what is missing, builds the
# plug-in with its command-line host orvex-obj-export, and exports a textured
# model that ships in Debian's assimp-testmodels to OBJ, printing where the
# OBJ file, its MTL file and the texture folder are.
#
#   scripts/export-sample.sh [MODEL [OUTPUT.obj]]
#
# MODEL defaults to the Cesium milk truck (glTF: several meshes and
# materials, one texture), OUTPUT.obj to out/sample/CesiumMilkTruck.obj.
# ORVEX_BUILD_DIR chooses the build folder (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

build=${ORVEX_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_BUILD_TOOLS=ON
cmake --build "$build" -j "$(nproc)" --target orvex-obj-export

model=${1:-/usr/share/assimp/models/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf}
output=${2:-out/sample/CesiumMilkTruck.obj}
mkdir -p "$(dirname "$output")"
"$build/orvex-obj-export/orvex-obj-export" "$model" "$output"

folder=$(cd "$(dirname "$output")" && pwd)
obj="$folder/$(basename "$output")"
# The MTL file is the one the OBJ file's mtllib line names: its name may
# differ from the OBJ file's in more than the extension (MODEL.OBJ gives
# MODEL.mtl, "my model.obj" gives my_model.mtl).
mtllib=$(grep -m1 '^mtllib ' "$obj" | cut -d' ' -f2- || true)
mtl=${mtllib:+$folder/$mtllib}
echo "OBJ file:       $obj"
if [ -n "$mtl" ] && [ -f "$mtl" ]; then
    echo "MTL file:       $mtl"
    # The texture folder is the one the MTL file's maps point into.
    map=$(grep -m1 -E '^map_K[ads] ' "$mtl" | cut -d' ' -f2- || true)
    if [ -n "$map" ]; then
        echo "texture folder: $folder/${map%/*}"
    else
        echo "texture folder: none (no material has a texture image)"
    fi
fi
