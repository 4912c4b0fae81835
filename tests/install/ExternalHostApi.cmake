# Installs the host API stand-in alone, as the SDK of a host framework would
# be installed, then builds the plug-in with ORVEX_HOST_API=EXTERNAL against
# that installed tree, installs it beside, and exports a scene through it with
# the example host.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCXX_COMPILER=...
#         -DQUAD_CHECK=... -DLIBDIR=lib [-DCONFIG=...] -P ExternalHostApi.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)
orvex_require(BUILD_DIR SOURCE_DIR WORK GENERATOR CXX_COMPILER QUAD_CHECK LIBDIR)

orvex_fresh_folder("${WORK}")
set(sdk "${WORK}/sdk")
foreach(component api_runtime api_development)
    orvex_install("install the host SDK (${component})" "${BUILD_DIR}" "${sdk}"
        --component ${component})
endforeach()
if(EXISTS "${sdk}/include/orvex_obj_consumer"
   OR EXISTS "${sdk}/${LIBDIR}/cmake/orvex_obj_consumer")
    message(FATAL_ERROR "the host API's components installed parts of the plug-in into ${sdk}")
endif()

orvex_configure_and_build("plug-in against the installed SDK" "${SOURCE_DIR}" "${WORK}/build"
    -DORVEX_HOST_API=EXTERNAL "-DCMAKE_PREFIX_PATH=${sdk}" -DORVEX_BUILD_TESTS=OFF
    -DORVEX_BUILD_TOOLS=OFF -DCMAKE_BUILD_TYPE=Debug)
# The stand-in was not built again: the plug-in links the SDK's library.
if(EXISTS "${WORK}/build/host")
    message(FATAL_ERROR "the EXTERNAL build built the host stand-in in ${WORK}/build/host")
endif()
file(GLOB plugin "${WORK}/build/src/liborvex_obj_consumer.so.*.*.*")
file(READ_ELF "${plugin}" RUNPATH runpath)
string(FIND "${runpath}" "${sdk}/${LIBDIR}" at)
if(NOT at EQUAL 0)
    message(FATAL_ERROR "the plug-in built against ${sdk} searches '${runpath}' for the host API")
endif()

set(CONFIG Debug)
orvex_install("install the plug-in" "${WORK}/build" "${WORK}/plugin")
if(EXISTS "${WORK}/plugin/${LIBDIR}/cmake/orvex_api")
    message(FATAL_ERROR "the EXTERNAL build installed a host API package of its own")
endif()
orvex_configure_and_build("example host" "${SOURCE_DIR}/examples/textured-quad"
    "${WORK}/example" "-DCMAKE_PREFIX_PATH=${WORK}/plugin"
    "-Dorvex_api_DIR=${sdk}/${LIBDIR}/cmake/orvex_api")
orvex_export_quad("example host" "${WORK}/example/textured-quad" "${WORK}/run")
