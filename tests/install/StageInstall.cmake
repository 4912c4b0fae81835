# Installs the build under test into PREFIX, replacing what was there.
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DCONFIG=...] -P StageInstall.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)
orvex_require(BUILD_DIR PREFIX)

file(REMOVE_RECURSE "${PREFIX}")
orvex_install("install into ${PREFIX}" "${BUILD_DIR}" "${PREFIX}")
