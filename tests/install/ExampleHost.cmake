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

# The pkg-config files lead to the same headers and library.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG AND CMAKE_HOST_UNIX)
    set(ENV{PKG_CONFIG_PATH} "")
    file(GLOB pkgconfig_dirs "${PREFIX}/lib*/pkgconfig" "${PREFIX}/lib/*/pkgconfig")
    string(REPLACE ";" ":" pkgconfig_dirs "${pkgconfig_dirs}")
    set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_dirs}")
    orvex_step("pkg-config" "${PKG_CONFIG}" --cflags --libs orvex_obj_consumer)
    string(STRIP "${OUTPUT_OF_STEP}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(found_header OFF)
    set(found_library OFF)
    foreach(flag IN LISTS flags)
        if(flag MATCHES "^-I(.*)$")
            if(EXISTS "${CMAKE_MATCH_1}/OBJConsumer.h")
                set(found_header ON)
            endif()
        elseif(flag MATCHES "^-L(.*)$")
            if(EXISTS "${CMAKE_MATCH_1}/liborvex_obj_consumer.so")
                set(found_library ON)
            endif()
        endif()
    endforeach()
    if(NOT found_header OR NOT found_library OR NOT "-lorvex_obj_consumer" IN_LIST flags
       OR NOT "-lorvex_api" IN_LIST flags)
        message(FATAL_ERROR "pkg-config's flags for orvex_obj_consumer miss its header folder, "
                            "library folder or libraries: ${OUTPUT_OF_STEP}")
    endif()
endif()
