#!/usr/bin/env bash
# Cross-builds the plug-in, the host stand-in, the in-memory scene and the
# test suite for Windows x64 with Debian's MinGW-w64, and runs the tests under
# Wine through CTest. The dependencies' Windows builds are made from Debian's
# sources and kept in the build folder, so a second run takes seconds:
#
#   Boost.Filesystem  from the boost1.74 source package, fetched by apt-get
#                     source through an apt configuration of the build's own
#                     (the machine's apt sources are left as they are)
#   GoogleTest        from /usr/src/googletest (the googletest package)
#   tinyobjloader     Debian's header; stb, Debian's headers
#
# Usage: scripts/test-windows.sh [BUILD_FOLDER]   (default build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
jobs=$(nproc)

packages=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine64
    googletest libboost1.74-dev libtinyobjloader-dev libstb-dev
    debian-archive-keyring xz-utils patch
)
scripts/install-missing.sh test-windows "${packages[@]}"

toolchain=$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake
boost_version=$(dpkg-query -W -f='${source:Version}' libboost1.74-dev)

# The dependencies are built again only when what they are made from changes:
# their CMake project, the toolchain, or a Debian package they come from.
deps_key=$(
    {
        cat "$toolchain" "$source_dir"/cmake/windows-deps/*
        dpkg-query -W g++-mingw-w64-x86-64-posix googletest libboost1.74-dev \
            libtinyobjloader-dev libstb-dev
    } | sha256sum | cut -d' ' -f1
)
if [ "$(cat "$deps/built" 2>/dev/null)" != "$deps_key" ]; then
    echo "== Windows dependencies"
    rm -rf "$deps"
    apt_dir=$deps/apt
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$apt_dir/sources.list"
    # Only this build's lists and cache; the signatures are checked against
    # Debian's archive keyring. The downloads run as the calling user, in a
    # folder that the sandbox user _apt could not write to.
    apt_options=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Sandbox::User=$(id -un)"
    )
    apt-get "${apt_options[@]}" update
    mkdir -p "$deps/source"
    # The sources of the installed headers' version; should the archive have
    # moved on from it, its current version.
    if ! (cd "$deps/source" &&
        apt-get "${apt_options[@]}" source --download-only "boost1.74=$boost_version"); then
        echo "test-windows: boost1.74 $boost_version is gone from the archive; taking its current version"
        (cd "$deps/source" && apt-get "${apt_options[@]}" source --download-only boost1.74)
    fi

    # Only libs/filesystem/src, with those of Debian's patches that touch it.
    boost_source=$deps/source/boost
    tar -xJf "$deps"/source/boost1.74_*.orig.tar.xz -C "$deps/source" boost/libs/filesystem/src
    tar -xJf "$deps"/source/boost1.74_*.debian.tar.xz -C "$deps/source" debian/patches
    while read -r patch_name; do
        patch_file=$deps/source/debian/patches/${patch_name%% *}
        if [ -n "$patch_name" ] && [ "${patch_name#\#}" = "$patch_name" ] &&
            grep -q '^+++ [^ ]*libs/filesystem/src/' "$patch_file"; then
            echo "test-windows: applying Debian's ${patch_name%% *}"
            patch -d "$boost_source" -p1 --quiet <"$patch_file"
        fi
    done <"$deps/source/debian/patches/series"

    cmake -S "$source_dir/cmake/windows-deps" -B "$deps/build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$deps/prefix" \
        -DBOOST_FILESYSTEM_SOURCE="$boost_source/libs/filesystem/src"
    cmake --build "$deps/build" -j "$jobs"
    cmake --install "$deps/build" >/dev/null
    echo "$deps_key" >"$deps/built"
    echo "test-windows: dependencies built in ${SECONDS} s"
fi

echo "== Windows build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVEX_WINDOWS_DEPS="$deps/prefix" \
    -DORVEX_BUILD_TOOLS=OFF
cmake --build "$build" -j "$jobs"

echo "== Windows tests under Wine"
# The tests start one Wine server for the build's prefix and stop it at the
# end; should the run break off before, the script stops it.
trap 'WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "test-windows: done in ${SECONDS} s"
