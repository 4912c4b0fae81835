# Builds examples/textured-quad against an installed prefix, as its README
# section tells a host to, runs it and reads its output back.
#   cmake -DSOURCE_DIR=... -DPREFIX=... -DWORK=... -DGENERATOR=... -DCXX_COMPILER=...
#         -DQUAD_CHECK=... [-DCXX_FLAGS=...] -P ExampleHost.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)
orvex_require(SOURCE_DIR PREFIX WORK GENERATOR CXX_COMPILER QUAD_CHECK)

orvex_fresh_folder("${WORK}")
orvex_configure_and_build("example host" "${SOURCE_DIR}/examples/textured-quad" "${WORK}/build"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
orvex_export_quad("example host" "${WORK}/build/textured-quad" "${WORK}/run")

# Until 1.0 a request for 0.1 accepts 0.1.x alone: a 0.2 may break it.
file(GLOB version_file "${PREFIX}/lib*/cmake/orvex_obj_consumer/orvex_obj_consumerConfigVersion.cmake"
    "${PREFIX}/lib/*/cmake/orvex_obj_consumer/orvex_obj_consumerConfigVersion.cmake")
foreach(case "0.1|TRUE" "0.1.0|TRUE" "0.2|FALSE" "0.0|FALSE" "1.0|FALSE" "0|FALSE")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 PACKAGE_FIND_VERSION)
    list(GET case 1 expected)
    string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}.0.0")
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
    set(PACKAGE_VERSION_COMPATIBLE "")
    include("${version_file}")
    if(NOT PACKAGE_VERSION_COMPATIBLE STREQUAL expected)
        message(FATAL_ERROR "a request for orvex_obj_consumer ${PACKAGE_FIND_VERSION} takes "
            "${PACKAGE_VERSION}: '${PACKAGE_VERSION_COMPATIBLE}', not ${expected}")
    endif()
endforeach()

# The pkg-config files lead to the same headers and libraries, and build
# the example host alone.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG AND CMAKE_HOST_UNIX)
    set(ENV{PKG_CONFIG_PATH} "")
    file(GLOB pkgconfig_dirs "${PREFIX}/lib*/pkgconfig" "${PREFIX}/lib/*/pkgconfig")
    string(REPLACE ";" ":" pkgconfig_dirs "${pkgconfig_dirs}")
    set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_dirs}")
    orvex_step("pkg-config" "${PKG_CONFIG}" --cflags --libs orvex_obj_consumer orvex_memory_scene)
    string(STRIP "${OUTPUT_OF_STEP}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(found_header OFF)
    set(found_scene_header OFF)
    set(found_library OFF)
    foreach(flag IN LISTS flags)
        if(flag MATCHES "^-I(.*)$")
            if(EXISTS "${CMAKE_MATCH_1}/OBJConsumer.h")
                set(found_header ON)
            endif()
            if(EXISTS "${CMAKE_MATCH_1}/MemoryScene.h")
                set(found_scene_header ON)
            endif()
        elseif(flag MATCHES "^-L(.*)$")
            if(EXISTS "${CMAKE_MATCH_1}/liborvex_obj_consumer.so")
                set(found_library ON)
                set(library_dir "${CMAKE_MATCH_1}")
            endif()
        endif()
    endforeach()
    if(NOT found_header OR NOT found_scene_header OR NOT found_library
       OR NOT "-lorvex_obj_consumer" IN_LIST flags OR NOT "-lorvex_memory_scene" IN_LIST flags
       OR NOT "-lorvex_api" IN_LIST flags)
        message(FATAL_ERROR "pkg-config's flags for orvex_obj_consumer and orvex_memory_scene "
                            "miss a header folder, the library folder or libraries: ${OUTPUT_OF_STEP}")
    endif()
    # The prefix is found from the file's folder, since this one is no
    # system folder and may be moved.
    orvex_step("pkg-config prefix" "${PKG_CONFIG}" --variable=prefix orvex_obj_consumer)
    string(STRIP "${OUTPUT_OF_STEP}" pc_prefix)
    file(REAL_PATH "${pc_prefix}" pc_prefix)
    file(REAL_PATH "${PREFIX}" real_prefix)
    if(NOT pc_prefix STREQUAL real_prefix)
        message(FATAL_ERROR "orvex_obj_consumer.pc names the prefix ${pc_prefix}, not ${real_prefix}")
    endif()
    set(pc_host "${WORK}/pkg-config/textured-quad")
    file(MAKE_DIRECTORY "${WORK}/pkg-config")
    orvex_step("example host with pkg-config alone" "${CXX_COMPILER}" -std=c++17 ${CXX_FLAGS}
        -o "${pc_host}" "${SOURCE_DIR}/examples/textured-quad/main.cpp" ${flags})
    # Nothing but the loader's path leads it to the libraries.
    set(ENV{LD_LIBRARY_PATH} "${library_dir}")
    orvex_export_quad("example host with pkg-config alone" "${pc_host}" "${WORK}/pkg-config/run")
endif()
