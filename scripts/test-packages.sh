#!/usr/bin/env bash
# Makes the Debian packages of a build folder that is already built
# (build/release by default) and uses them as a distribution and its users
# would:
#   1. cpack makes the five packages; their dependencies are checked, and
#      lintian finds no error and no warning beyond the few docs/using-the-plug-in.md lists;
#   2. apt-get installs them; /usr/bin/orvex-obj-export converts a textured
#      model, and the example host builds against them with CMake and with
#      pkg-config alone, exports a quad, and the build's orvex_quad_check
#      reads it back;
#   3. the stand-in's packages go; the stand-in is installed instead as an
#      SDK outside any package, the plug-in is built against it with
#      ORVEX_HOST_API=EXTERNAL and packaged without it, and those packages
#      install and serve the example host;
#   4. everything is purged, and nothing may be left behind.
#
#   scripts/test-packages.sh [BUILD_DIR]
#
# apt-get needs root: run as anyone else, it says so and tests nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

build=$(cd "${1:-build/release}" && pwd)
# The test's own maintainer, where the build has none set.
maintainer="orvex_obj_consumer package test <packages@orvex-obj-consumer.example.org>"
plugin_packages=(liborvex-obj-consumer0 liborvex-obj-consumer-dev orvex-obj-export)
api_packages=(liborvex-api0 liborvex-api-dev)
# Names of earlier versions of these packages, which held the same files.
old_packages=(orvex-obj-consumer orvex-obj-consumer-dev)
# Tags that lintian may report as warnings or errors, each for a reason that
# docs/using-the-plug-in.md's list gives. None is needed now.
allowed_tags=()
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then
    jobs=6
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "packages: skipped: installing Debian packages with apt-get needs root"
    exit 0
fi
for tool in lintian dpkg-shlibdeps help2man; do
    if ! command -v "$tool" >/dev/null; then
        echo "packages: $tool is missing (scripts/setup-debian.sh installs it)" >&2
        exit 1
    fi
done

start=$SECONDS
work=$(mktemp -d)
fail() {
    echo "packages: $*" >&2
    exit 1
}
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log" >&2
        fail "apt-get $* failed"
    }
}
installed_ones() {
    local package
    for package in "$@"; do
        if dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q ' installed$'; then
            echo "$package"
        fi
    done
}
purge() {
    local present
    mapfile -t present < <(installed_ones "$@")
    if [ ${#present[@]} -gt 0 ]; then
        apt_get remove --purge -y -qq "${present[@]}"
    fi
}
cleanup() {
    purge "${plugin_packages[@]}" "${api_packages[@]}" || echo "packages: could not purge the packages" >&2
    rm -rf "$work"
}
trap cleanup EXIT

# Packages of an earlier run that stopped half-way would stand in for the
# new ones, which apt-get takes for the same version.
mapfile -t leftovers < <(installed_ones "${plugin_packages[@]}" "${api_packages[@]}" "${old_packages[@]}")
if [ ${#leftovers[@]} -gt 0 ]; then
    echo "packages: removing ${leftovers[*]}, left installed by an earlier run"
    purge "${leftovers[@]}"
fi

# make_packages BUILD: cpack -G DEB into BUILD/packages.
make_packages() {
    local folder=$1 maintainer_options=()
    if ! grep -q '^ORVEX_PACKAGE_MAINTAINER:STRING=.' "$folder/CMakeCache.txt"; then
        maintainer_options=(-D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer")
    fi
    rm -rf "$folder/packages"
    (cd "$folder" && cpack -G DEB -B "$folder/packages" "${maintainer_options[@]}") \
        >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        fail "cpack failed in $folder"
    }
}
# check_packages BUILD NAMES...: BUILD/packages holds exactly these.
check_packages() {
    local folder=$1
    shift
    local made expected
    made=$(cd "$folder/packages" && for deb in *.deb; do dpkg-deb -f "$deb" Package; done | sort)
    expected=$(printf '%s\n' "$@" | sort)
    if [ "$made" != "$expected" ]; then
        fail "cpack in $folder made ${made//$'\n'/ }, not ${expected//$'\n'/ }"
    fi
}
deb_of() {
    local debs=("$1"/packages/"$2"_*.deb)
    echo "${debs[0]}"
}
# check_depends DEB PATTERN...: each PATTERN is "+text" (a dependency must
# contain it) or "-text" (none may).
check_depends() {
    local deb=$1 depends check
    shift
    depends=$(dpkg-deb -f "$deb" Depends)
    for check in "$@"; do
        local text=${check:1}
        case $check in
            +*) [[ ", $depends," == *", $text"* ]] || fail "${deb##*/} lacks '$text': Depends: $depends" ;;
            -*) [[ ", $depends," != *", $text"* ]] || fail "${deb##*/} has '$text': Depends: $depends" ;;
        esac
    done
}
run_lintian() {
    local suppress=()
    if [ ${#allowed_tags[@]} -gt 0 ]; then
        suppress=(--suppress-tags "$(IFS=,; echo "${allowed_tags[*]}")")
    fi
    lintian --fail-on error,warning "${suppress[@]}" --tag-display-limit 0 "$@" \
        >"$work/lintian.log" 2>&1 || {
        cat "$work/lintian.log" >&2
        fail "lintian reports errors or warnings beyond the list in docs/using-the-plug-in.md"
    }
}
install_debs() {
    echo "packages: installing ${*##*/}"
    apt_get install -y -qq --no-install-recommends "$@"
}
# export_quad HOST FOLDER: the example host exports a quad into FOLDER, and
# the independent reader checks it.
export_quad() {
    local host=$1 folder=$2
    mkdir -p "$folder/out"
    printf 'P3\n2 2\n255\n255 255 255 0 0 0\n0 0 0 255 255 255\n' >"$folder/checker.ppm"
    "$host" "$folder/out/quad.obj" "$folder/checker.ppm" >/dev/null
    "$build/tests/install/orvex_quad_check" --gtest_brief=1 "$folder/out/quad.obj" \
        "$folder/checker.ppm" >/dev/null
}
build_example_with_cmake() {
    local folder=$1
    shift
    if ! cmake -S examples/textured-quad -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" \
        >"$work/example.log" 2>&1 || ! cmake --build "$folder" >>"$work/example.log" 2>&1; then
        cat "$work/example.log" >&2
        fail "the example host did not build in $folder"
    fi
}

# 1. The five packages of the build.
echo "packages: cpack -G DEB in $build"
make_packages "$build"
check_packages "$build" "${plugin_packages[@]}" "${api_packages[@]}"
# dpkg-shlibdeps's dependencies: on Debian's libraries, and on the package of
# each of our libraries, never on the package itself. CPack leaves them out
# with no more than a warning when dpkg-shlibdeps or file is missing.
check_depends "$(deb_of "$build" liborvex-obj-consumer0)" +libboost-filesystem +libstdc++6 \
    "+liborvex-api0 (>= " -liborvex-obj-consumer0 -libassimp
check_depends "$(deb_of "$build" orvex-obj-export)" +libassimp "+liborvex-obj-consumer0 (>= " \
    "+liborvex-api0 (>= " -orvex-obj-export
check_depends "$(deb_of "$build" liborvex-api0)" +libstdc++6 -liborvex
check_depends "$(deb_of "$build" liborvex-obj-consumer-dev)" "+liborvex-obj-consumer0 (= " \
    "+liborvex-api-dev (= "
check_depends "$(deb_of "$build" liborvex-api-dev)" "+liborvex-api0 (= "
echo "packages: lintian"
run_lintian "$build"/packages/*.deb

# 2. Installed, and used.
install_debs "$build"/packages/*.deb
/usr/bin/orvex-obj-export --version >/dev/null
model=/usr/share/assimp/models/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf
mkdir -p "$work/truck"
/usr/bin/orvex-obj-export --quiet "$model" "$work/truck/truck.obj"
for written in truck.obj truck.mtl truck/CesiumMilkTruck.png; do
    [ -s "$work/truck/$written" ] || fail "/usr/bin/orvex-obj-export left no $written"
done
for file in /usr/share/man/man1/orvex-obj-export.1.gz /usr/share/orvex-obj-export/convert-one.sh \
    /usr/share/orvex-obj-export/manifest.sh; do
    [ -s "$file" ] || fail "orvex-obj-export installed no $file"
done
man -l /usr/share/man/man1/orvex-obj-export.1.gz 2>/dev/null | grep -q -- '--quiet' ||
    fail "the manual page does not show orvex-obj-export's options"

build_example_with_cmake "$work/example"
export_quad "$work/example/textured-quad" "$work/quad"
# pkg-config alone: plain system folders, which it leaves out of the flags.
prefix=$(pkg-config --variable=prefix orvex_obj_consumer)
[ "$prefix" = /usr ] || fail "orvex_obj_consumer.pc has the prefix '$prefix', not /usr"
flags=$(pkg-config --cflags --libs orvex_obj_consumer orvex_memory_scene)
[[ "$flags" != *"-L/usr/lib"* && "$flags" != *../* ]] || fail "pkg-config gives '$flags'"
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++17 -o "$work/textured-quad-pc" examples/textured-quad/main.cpp $flags ||
    fail "the example host does not build with '$flags'"
export_quad "$work/textured-quad-pc" "$work/quad-pc"

# 3. The plug-in against an SDK installed outside any package.
echo "packages: removing ${api_packages[*]} and what depends on them"
purge "${api_packages[@]}" "${plugin_packages[@]}"
sdk=$work/sdk
for component in api_runtime api_development; do
    cmake --install "$build" --prefix "$sdk" --component "$component" >/dev/null
done
external=$work/external
echo "packages: the plug-in with ORVEX_HOST_API=EXTERNAL against $sdk"
# A package name for the SDK goes into the dependencies of what links it.
if ! cmake -S "$source_dir" -B "$external" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEX_HOST_API=EXTERNAL "-DCMAKE_PREFIX_PATH=$sdk" -DORVEX_BUILD_TESTS=OFF \
    -DORVEX_BUILD_TOOLS=OFF "-DORVEX_PACKAGE_MAINTAINER=$maintainer" \
    -DORVEX_HOST_API_PACKAGE=orvex-sdk-runtime -DORVEX_HOST_API_DEV_PACKAGE=orvex-sdk-dev \
    >"$work/external.log" 2>&1 ||
    ! cmake --build "$external" -j "$jobs" >>"$work/external.log" 2>&1; then
    cat "$work/external.log" >&2
    fail "the EXTERNAL build failed"
fi
[ ! -e "$external/host/CMakeFiles" ] || fail "the EXTERNAL build built the host stand-in"
make_packages "$external"
check_packages "$external" liborvex-obj-consumer0 liborvex-obj-consumer-dev
check_depends "$(deb_of "$external" liborvex-obj-consumer0)" +orvex-sdk-runtime -liborvex
check_depends "$(deb_of "$external" liborvex-obj-consumer-dev)" +orvex-sdk-dev -liborvex-api
# Without one, nothing stands for it.
cmake -DORVEX_HOST_API_PACKAGE= -DORVEX_HOST_API_DEV_PACKAGE= "$external" >>"$work/external.log" 2>&1
make_packages "$external"
check_depends "$(deb_of "$external" liborvex-obj-consumer0)" +libboost-filesystem -liborvex \
    -orvex-sdk
run_lintian "$external"/packages/*.deb
install_debs "$external"/packages/*.deb
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
build_example_with_cmake "$work/example-sdk" "-DCMAKE_PREFIX_PATH=$sdk"
export_quad "$work/example-sdk/textured-quad" "$work/quad-sdk"
if [ ! -e "/usr/lib/$multiarch/liborvex_obj_consumer.so.0" ] ||
    [ -e "/usr/lib/$multiarch/liborvex_api.so.0" ]; then
    fail "the EXTERNAL packages did not install the plug-in alone"
fi

# 4. Purged, with nothing left.
purge "${plugin_packages[@]}" "${api_packages[@]}"
for path in /usr/bin/orvex-obj-export /usr/include/orvex_obj_consumer /usr/include/orvex_api \
    /usr/share/orvex-obj-export /usr/share/doc/liborvex-obj-consumer0 \
    /usr/lib/"$multiarch"/cmake/orvex_obj_consumer /usr/lib/"$multiarch"/liborvex_obj_consumer.so.0; do
    [ ! -e "$path" ] || fail "purging the packages left $path behind"
done
echo "packages: passed in $((SECONDS - start)) s"
