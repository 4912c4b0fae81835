# Configures and builds tests/install/parent, a host project that adds this
# one with add_subdirectory, and exports a scene with the host it builds.
# Installed, the parent gets its application and the runtime libraries, and
# the runtime component alone is the plug-in's library.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCXX_COMPILER=... -DQUAD_CHECK=...
#         [-DAPI_PREFIX=...] -P Subproject.cmake
# With API_PREFIX, the parent has an orvex::api of its own, from the host API
# package installed there.
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)
orvex_require(SOURCE_DIR WORK GENERATOR CXX_COMPILER QUAD_CHECK)

set(own_api -DPARENT_OWN_API=OFF)
if(API_PREFIX)
    set(own_api -DPARENT_OWN_API=ON "-DCMAKE_PREFIX_PATH=${API_PREFIX}")
endif()
orvex_fresh_folder("${WORK}")
orvex_configure_and_build("parent project" "${CMAKE_CURRENT_LIST_DIR}/parent" "${WORK}/build"
    "-DORVEX_SOURCE_DIR=${SOURCE_DIR}" ${own_api})
orvex_export_quad("parent project" "${WORK}/build/textured-quad" "${WORK}/run")

# What the parent's install holds of the plug-in: the shared libraries its
# application needs, never headers or CMake and pkg-config files.
# orvex_check_parent_install(component allowed): installs the parent (only
# the component, unless "all") and fails on a file whose path relative to
# the prefix does not match the regular expression allowed, or without the
# plug-in's library.
function(orvex_check_parent_install component allowed)
    set(prefix "${WORK}/install-${component}")
    file(REMOVE_RECURSE "${prefix}")
    set(only)
    if(NOT component STREQUAL "all")
        set(only --component ${component})
    endif()
    orvex_step("install the parent (${component})" ${CMAKE_COMMAND} --install "${WORK}/build"
        --prefix "${prefix}" ${only})
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
    foreach(file IN LISTS files)
        if(NOT file MATCHES "^(${allowed})$")
            message(FATAL_ERROR "the parent's install (${component}) holds ${file}")
        endif()
    endforeach()
    if(NOT files MATCHES "liborvex_obj_consumer\\.so")
        message(FATAL_ERROR "the parent's install (${component}) has no plug-in library: ${files}")
    endif()
endfunction()
set(libraries "liborvex_obj_consumer\\.so[.0-9]*")
if(NOT API_PREFIX)
    # The host API stand-in, which the plug-in built for want of another.
    string(APPEND libraries "|liborvex_api\\.so[.0-9]*")
endif()
orvex_check_parent_install(all "bin/textured-quad|lib(/[^/]+)?/(${libraries})")
orvex_check_parent_install(plugin_runtime "lib(/[^/]+)?/liborvex_obj_consumer\\.so[.0-9]*")
