# Configures and builds tests/install/parent, a host project that adds this
# one with add_subdirectory, and exports a scene with the host it builds.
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
