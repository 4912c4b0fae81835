#!/usr/bin/env bash
# Cross-builds the plug-in, the host stand-in, the in-memory scene and the
# test suite for Windows x64 with Debian's MinGW-w64, and runs the tests under
# Wine through CTest. The dependencies' Windows builds are made from Debian's
# sources and kept in the build folder, so a second run takes seconds:
#
#   Boost.Filesystem, .Thread, .Chrono
#                     from the boost1.74 source package, fetched by apt-get
#                     source through an apt configuration of the build's own
#                     (the machine's apt sources are left as they are)
#   assimp            from the assimp source package (static, importers only,
#                     no Draco), with Debian's utf8cpp and stb headers and
#                     minizip from the zlib source package; zlib itself is
#                     libz-mingw-w64-dev
#   meshoptimizer     from the meshoptimizer source package
#   GoogleTest        from /usr/src/googletest (the googletest package)
#   tinyobjloader, CLI11, nlohmann-json, stb
#                     Debian's headers (stb's implementations compiled once)
#
# Usage: scripts/test-windows.sh [BUILD_FOLDER]   (default build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
# ORVEX_JOBS caps the parallel jobs on a shared machine.
jobs=${ORVEX_JOBS:-$(nproc)}

packages=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine64
    googletest libboost1.74-dev libtinyobjloader-dev libstb-dev
    libz-mingw-w64-dev libutfcpp-dev libcli11-dev nlohmann-json3-dev
    debian-archive-keyring xz-utils patch unzip assimp-testmodels clang llvm
)
scripts/install-missing.sh test-windows "${packages[@]}"

toolchain=$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake
boost_version=$(dpkg-query -W -f='${source:Version}' libboost1.74-dev)

# The dependencies are built again only when what they are made from changes:
# their CMake project, the toolchain, or a Debian package they come from.
deps_key=$(
    {
        cat "$toolchain"
        find "$source_dir/cmake/windows-deps" -type f -print0 | sort -z | xargs -0 cat
        dpkg-query -W g++-mingw-w64-x86-64-posix googletest libboost1.74-dev \
            libtinyobjloader-dev libstb-dev libz-mingw-w64-dev libutfcpp-dev libcli11-dev \
            nlohmann-json3-dev
    } | sha256sum | cut -d' ' -f1
)
if [ "$(cat "$deps/built" 2>/dev/null)" != "$deps_key" ]; then
    echo "== Windows dependencies"
    rm -rf "$deps"
    # The toolchain's settings (the runtime linked in, pkg-config's folders)
    # are read on the first configure only: the build starts anew with them.
    rm -f "$build/CMakeCache.txt"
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

    # The other sources: the archive's current version (bookworm's is the
    # one Debian's binary packages of it are built from).
    (cd "$deps/source" && apt-get "${apt_options[@]}" source --download-only assimp meshoptimizer zlib)

    # Only the Boost libraries built here, with those of Debian's patches
    # that touch them.
    boost_source=$deps/source/boost
    boost_libs=(libs/filesystem/src libs/thread/src libs/chrono/src)
    tar -xJf "$deps"/source/boost1.74_*.orig.tar.xz -C "$deps/source" "${boost_libs[@]/#/boost/}"
    mkdir -p "$deps/source/boost-debian"
    tar -xJf "$deps"/source/boost1.74_*.debian.tar.xz -C "$deps/source/boost-debian" debian/patches
    boost_patches=$deps/source/boost-debian/debian/patches
    while read -r patch_name; do
        patch_file=$boost_patches/${patch_name%% *}
        if [ -n "$patch_name" ] && [ "${patch_name#\#}" = "$patch_name" ] &&
            grep -Eq '^\+\+\+ [^ ]*libs/(filesystem|thread|chrono)/src/' "$patch_file"; then
            echo "test-windows: applying Debian's ${patch_name%% *}"
            patch -d "$boost_source" -p1 --quiet <"$patch_file"
        fi
    done <"$boost_patches/series"

    # assimp with Debian's patches for its utf8cpp and stb headers; not the
    # one for Debian's libdraco, which has no Windows build here. Debian's
    # source leaves contrib/unzip out; minizip's reader from the zlib source
    # takes its place (its crypt code is all in crypt.h).
    mkdir -p "$deps/source/assimp" "$deps/source/assimp-debian"
    tar -xJf "$deps"/source/assimp_*.orig.tar.xz -C "$deps/source/assimp" --strip-components=1
    tar -xJf "$deps"/source/assimp_*.debian.tar.xz -C "$deps/source/assimp-debian"
    for patch_name in use-system-utf8cpp.patch use-system-stb_image.patch; do
        echo "test-windows: applying Debian's $patch_name to assimp"
        patch -d "$deps/source/assimp" -p1 --quiet <"$deps/source/assimp-debian/debian/patches/$patch_name"
    done
    mkdir -p "$deps/source/zlib" "$deps/source/assimp/contrib/unzip"
    tar -xjf "$deps"/source/zlib_*.orig.tar.bz2 -C "$deps/source/zlib" --strip-components=1
    cp "$deps"/source/zlib/contrib/minizip/{unzip.c,unzip.h,ioapi.c,ioapi.h,crypt.h} \
        "$deps/source/assimp/contrib/unzip/"
    echo "/* zlib's minizip keeps its crypt code in crypt.h. */" >"$deps/source/assimp/contrib/unzip/crypt.c"
    mkdir -p "$deps/source/meshoptimizer"
    tar -xJf "$deps"/source/meshoptimizer_*.orig.tar.xz -C "$deps/source/meshoptimizer" --strip-components=1

    cmake -S "$source_dir/cmake/windows-deps" -B "$deps/build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$deps/prefix" \
        -DBOOST_FILESYSTEM_SOURCE="$boost_source/libs/filesystem/src" \
        -DBOOST_THREAD_SOURCE="$boost_source/libs/thread/src" \
        -DBOOST_CHRONO_SOURCE="$boost_source/libs/chrono/src" \
        -DASSIMP_SOURCE="$deps/source/assimp" \
        -DMESHOPTIMIZER_SOURCE="$deps/source/meshoptimizer"
    cmake --build "$deps/build" -j "$jobs"
    cmake --install "$deps/build" >/dev/null
    echo "$deps_key" >"$deps/built"
    echo "test-windows: dependencies built in ${SECONDS} s"
fi

echo "== Windows build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVEX_WINDOWS_DEPS="$deps/prefix" \
    -DORVEX_BUILD_TOOLS=ON
cmake --build "$build" -j "$jobs"

echo "== What the Windows binaries import"
# Each shipped binary carries the MinGW runtime inside: its imports are
# Windows' own DLLs and, for the plug-in and the program, the host API DLL
# and the plug-in.
objdump=x86_64-w64-mingw32-objdump
shipped=(
    "$build/src/liborvex_obj_consumer.dll"
    "$build/host/liborvex_api.dll"
    "$build/orvex-obj-export/orvex-obj-export.exe"
)
for binary in "${shipped[@]}"; do
    imports=$("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
    echo "test-windows: ${binary#"$build"/} imports $imports"
    if grep -Eiq 'libstdc\+\+|libgcc|libwinpthread|libssp|libgomp|zlib1|libassimp' <<<"$imports"; then
        echo "test-windows: ${binary#"$build"/} needs a MinGW runtime or dependency DLL" >&2
        exit 1
    fi
done

echo "== The MSVC branches, compiled by clang for x86_64-pc-windows-msvc"
# Debian has no MSVC headers (neither its STL nor the UCRT's), so the sources
# are compiled by clang in MSVC mode (_MSC_VER 1930, MSVC's name mangling
# and export directives) against MinGW-w64's libstdc++ and C headers in their
# UCRT form; the __GNUC__ macros only let those headers take their GCC
# branches, which our code never tests. Once as clang has it, with
# __int128, and once without, as MSVC is. What it proves and what not:
# docs/windows.md.
gcc_include=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include
# clang's own intrinsic headers ahead of GCC's: <windows.h> reaches
# <x86intrin.h>, and GCC's spell its builtins in GCC's names.
clang_include=$(clang++ -print-resource-dir)/include
msvc_flags=(
    --target=x86_64-pc-windows-msvc -std=c++17 -fms-compatibility-version=19.30
    -D__STRICT_ANSI__ -D__GNUC__=12 -D__GNUC_MINOR__=0 -D__GNUC_PATCHLEVEL__=0
    -D__MINGW32__ -D__MINGW64__ -D_UCRT -D__GCC_ATOMIC_TEST_AND_SET_TRUEVAL=1
    -nostdinc++ -nostdlibinc
    -isystem "$gcc_include/c++" -isystem "$gcc_include/c++/x86_64-w64-mingw32"
    -isystem "$clang_include" -isystem "$gcc_include" -isystem /usr/x86_64-w64-mingw32/include
    -isystem "$deps/prefix/include/boost-1_74" -DBOOST_ALL_NO_LIB
    -I"$source_dir/include" -I"$source_dir/src" -I"$source_dir/host"
    -I"$build/generated/include" -Wall -Werror
)
plugin_sources=$(sed -n '/^add_library(orvex_obj_consumer_objects/,/^)/s/^ *\([a-z]*\/[A-Za-z]*\.cpp\)$/\1/p' \
    "$source_dir/src/CMakeLists.txt")
msvc_objects=$build/msvc-check
for variant in int128 limbs; do
    rm -rf "$msvc_objects"
    mkdir -p "$msvc_objects/plugin" "$msvc_objects/host"
    variant_flags=()
    [ "$variant" = limbs ] && variant_flags=(-U__SIZEOF_INT128__)
    for source in $plugin_sources; do
        clang++ "${msvc_flags[@]}" "${variant_flags[@]}" -DORVEX_OBJ_CONSUMER_BUILDING \
            -fvisibility=hidden -c "$source_dir/src/$source" \
            -o "$msvc_objects/plugin/$(basename "$source" .cpp).obj"
    done
    for source in "$source_dir"/host/*.cpp; do
        clang++ "${msvc_flags[@]}" "${variant_flags[@]}" -DORVEX_API_BUILDING -c "$source" \
            -o "$msvc_objects/host/$(basename "$source" .cpp).obj"
    done
    # The MSVC-only calls are the ones compiled.
    llvm-nm "$msvc_objects/plugin/LineFormatter.obj" | grep ' U _fwrite_nolock$' >/dev/null
    llvm-nm "$msvc_objects/host/LocaleHelper.obj" | grep ' U _configthreadlocale$' >/dev/null
    # The plug-in's objects export the two classes' members and vtables,
    # nothing else.
    exported=$(for object in "$msvc_objects"/plugin/*.obj; do
        # Most objects export nothing.
        llvm-readobj --coff-directives "$object" | { grep -o '/EXPORT:"[^"]*"' || true; } |
            sed 's|/EXPORT:"\(.*\)"|\1|'
    done | llvm-undname 2>/dev/null | sed -n 's/^ *//; /^?/!p' | { grep -v '^$' || true; } | sort -u)
    others=$(grep -Ev 'Orvex::OBJConsumer(Options)?::' <<<"$exported" || true)
    if [ -n "$others" ] || ! grep -q 'Orvex::OBJConsumer::' <<<"$exported" ||
        ! grep -q 'Orvex::OBJConsumerOptions::' <<<"$exported"; then
        echo "test-windows: the MSVC objects export what is not the two classes':" >&2
        echo "$others" >&2
        exit 1
    fi
    echo "test-windows: MSVC mode ($variant): $(wc -l <<<"$exported") exports, all members of OBJConsumer and OBJConsumerOptions"
done

echo "== Windows tests under Wine"
# The tests start one Wine server for the build's prefix and stop it at the
# end; should the run break off before, the script stops it.
trap 'WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== Windows package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package_name=orvex_obj_consumer-$version-win64
rm -f "$build/$package_name.zip"
(cd "$build" && cpack -G ZIP >/dev/null)
echo "test-windows: $package_name.zip, $(du -k "$build/$package_name.zip" | cut -f1) KiB"

# As a user would have it: unpacked into an empty folder, run in a Wine
# prefix of its own with nothing on the path but what the prefix has.
package_test=$build/package-test
rm -rf "$package_test"
mkdir -p "$package_test"
unzip -q "$build/$package_name.zip" -d "$package_test"
root=$package_test/$package_name
for entry in bin/orvex-obj-export.exe bin/liborvex_obj_consumer.dll bin/liborvex_api.dll \
    lib/liborvex_obj_consumer.dll.a lib/liborvex_api.dll.a \
    lib/cmake/orvex_obj_consumer/orvex_obj_consumerConfig.cmake \
    lib/cmake/orvex_api/orvex_apiConfig.cmake include/orvex_obj_consumer/OBJConsumer.h \
    LICENSE README.md SECURITY.md docs/windows.md orvex-obj-export/README.md; do
    if [ ! -e "$root/$entry" ]; then
        echo "test-windows: the package has no $entry" >&2
        exit 1
    fi
done

# Each shipped binary carries the MinGW runtime inside: its imports are
# Windows' own DLLs and, for the plug-in and the program, the host API DLL
# and the plug-in.
objdump=x86_64-w64-mingw32-objdump
for binary in "$root"/bin/*.exe "$root"/bin/*.dll; do
    imports=$("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
    echo "test-windows: ${binary#"$root"/} imports $imports"
    if grep -Eiq 'libstdc\+\+|libgcc|libwinpthread|libssp|libgomp|libz|libassimp' <<<"$imports"; then
        echo "test-windows: ${binary#"$root"/} needs a MinGW runtime or dependency DLL" >&2
        exit 1
    fi
done

wine_run() {
    env -u WINEPATH WINEPREFIX="$package_test/wine-prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 \
        /usr/lib/wine/wine64 "$@"
}
# Wine's drive Z: is the Linux root.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}
mkdir -p "$package_test/wine-prefix"
wine_run wineboot --init >/dev/null 2>&1 </dev/null
trap 'WINEPREFIX="$package_test/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
      WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

wine_run "$root/bin/orvex-obj-export.exe" --version | tee "$package_test/version.txt"
grep -q "$version" "$package_test/version.txt"

# A textured glTF model, exported into a folder whose name has spaces and
# non-ASCII characters, byte for byte as the Linux program exports it.
model=/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf
linux_exporter=${ORVEX_LINUX_EXPORTER:-$source_dir/build/release/orvex-obj-export/orvex-obj-export}
if [ ! -x "$linux_exporter" ]; then
    echo "test-windows: building the Linux program to compare with"
    cmake -S "$source_dir" -B "$build/linux-exporter" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVEX_BUILD_TESTS=OFF -DORVEX_INSTALL=OFF >/dev/null
    cmake --build "$build/linux-exporter" -j "$jobs" --target orvex-obj-export >/dev/null
    linux_exporter=$build/linux-exporter/orvex-obj-export/orvex-obj-export
fi
windows_out="$package_test/Öffnen Sie 模型 ü"
linux_out=$package_test/linux
mkdir -p "$windows_out" "$linux_out"
wine_run "$root/bin/orvex-obj-export.exe" -q "$(windows_path "$model")" \
    "$(windows_path "$windows_out")\\box.obj" </dev/null
"$linux_exporter" -q "$model" "$linux_out/box.obj" </dev/null
if ! diff -r "$linux_out" "$windows_out"; then
    echo "test-windows: the Windows export differs from the Linux one" >&2
    exit 1
fi
echo "test-windows: the package's export of $model matches Linux's: $(cd "$windows_out" && find . -type f | sort | tr '\n' ' ')"

# A batch of two models in two worker processes, as on Linux (the reports,
# which hold paths and times, aside).
second_model=/usr/share/assimp/models/PLY/cube.ply
wine_run "$root/bin/orvex-obj-export.exe" -q --jobs 2 --out-dir "$(windows_path "$windows_out/batch")" \
    "$(windows_path "$model")" "$(windows_path "$second_model")" </dev/null
"$linux_exporter" -q --jobs 2 --out-dir "$linux_out/batch" "$model" "$second_model" </dev/null
if ! diff -r -x '*.json' -x '*.jsonl' "$linux_out/batch" "$windows_out/batch" ||
    [ ! -s "$windows_out/batch/cube.obj" ]; then
    echo "test-windows: the Windows batch differs from the Linux one" >&2
    exit 1
fi
echo "test-windows: the package's batch matches Linux's: $(cd "$windows_out/batch" && find . -type f ! -name '*.json*' | sort | tr '\n' ' ')"

# A host built against the unpacked package with the MinGW toolchain.
example_build=$package_test/example-build
cmake -S "$source_dir/examples/textured-quad" -B "$example_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -Dorvex_obj_consumer_DIR="$root/lib/cmake/orvex_obj_consumer" \
    -Dorvex_api_DIR="$root/lib/cmake/orvex_api" >/dev/null
cmake --build "$example_build" >/dev/null
cp "$model" "$(dirname "$model")/CesiumLogoFlat.png" "$package_test/"
# The example takes its arguments through main, in the ANSI code page:
# an ASCII folder.
mkdir -p "$package_test/example out"
env WINEPATH="$(windows_path "$root/bin")" WINEPREFIX="$package_test/wine-prefix" WINEDEBUG=-all \
    LC_ALL=C.UTF-8 /usr/lib/wine/wine64 "$example_build/textured-quad.exe" \
    "$(windows_path "$package_test/example out")\\quad.obj" \
    "$(windows_path "$package_test/CesiumLogoFlat.png")"
grep -q '^map_Kd ' "$package_test/example out/quad.mtl"
echo "test-windows: done in ${SECONDS} s"
