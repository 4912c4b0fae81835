# Cross build for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour is the one whose libstdc++ has std::thread and friends.
#
# ORVEX_WINDOWS_DEPS names the folder where scripts/test-windows.sh installed
# the Windows builds of the dependencies; find_package looks there and in the
# MinGW sysroot only, never among the Linux packages. Where Wine is installed,
# CTest runs the Windows programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)

# The toolchain file is read again for every try_compile; these carry the
# setting into those projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVEX_WINDOWS_DEPS)
if(NOT DEFINED ORVEX_WINDOWS_DEPS AND DEFINED ENV{ORVEX_WINDOWS_DEPS})
    set(ORVEX_WINDOWS_DEPS "$ENV{ORVEX_WINDOWS_DEPS}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ORVEX_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the .pc files of the MinGW tree and of the Windows
# dependencies: a Linux package's .pc file would hand Linux include folders
# and libraries to the cross compiler.
set(_orvex_pkg_config_libdir /usr/x86_64-w64-mingw32/lib/pkgconfig)
if(ORVEX_WINDOWS_DEPS)
    string(PREPEND _orvex_pkg_config_libdir "${ORVEX_WINDOWS_DEPS}/lib/pkgconfig:")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_orvex_pkg_config_libdir}")
unset(ENV{PKG_CONFIG_PATH})
unset(_orvex_pkg_config_libdir)
# zlib is linked statically wherever it is used (libz-mingw-w64-dev has both).
set(ZLIB_USE_STATIC_LIBS ON)

# Every program and DLL carries the GCC runtime, libstdc++ and winpthread
# inside, so what ships needs no MinGW DLL beside it. winpthread is taken in
# whole: the driver names it only after the objects, as a DLL.
set(_orvex_static_runtime
    "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_orvex_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_orvex_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_orvex_static_runtime}")
unset(_orvex_static_runtime)

if(EXISTS /usr/lib/wine/wine64)
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
