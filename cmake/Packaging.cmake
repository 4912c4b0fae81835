# Packages of the install components, made with cpack in a build folder:
# Debian packages on Linux (`cpack -G DEB`, cmake/debian/DebianPackages.cmake),
# a ZIP archive on Windows (PackagingWindows.cmake). A packager fills in
# ORVEX_PACKAGE_MAINTAINER.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()
set(ORVEX_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the packages, as \"Full Name <address>\"; cpack needs one")
set(ORVEX_HOST_API_PACKAGE "" CACHE STRING
    "With ORVEX_HOST_API=EXTERNAL: the Debian package of the SDK's host API library, \
which packages that link it depend on (empty: none)")
set(ORVEX_HOST_API_DEV_PACKAGE "" CACHE STRING
    "With ORVEX_HOST_API=EXTERNAL: the SDK's Debian package of headers and CMake files, \
which liborvex-obj-consumer-dev depends on (empty: none)")

set(CPACK_PACKAGE_NAME orvex-obj-consumer)
set(CPACK_PACKAGE_VENDOR "the orvex_obj_consumer developers")
set(CPACK_PACKAGE_CONTACT "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
# What the scripts that run inside cpack read.
set(CPACK_ORVEX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ORVEX_PROJECT_NAME ${PROJECT_NAME})

# The packaged components; each makes a package of its own.
set(CPACK_COMPONENTS_ALL plugin_runtime plugin_development)
if(TARGET orvex-obj-export)
    list(APPEND CPACK_COMPONENTS_ALL exporter)
endif()
if(ORVEX_BUNDLED_HOST_API)
    list(APPEND CPACK_COMPONENTS_ALL api_runtime api_development)
endif()

# One branch per platform's packages.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    include(${CMAKE_CURRENT_LIST_DIR}/debian/DebianPackages.cmake)
endif()

include(CPack)

cpack_add_component(plugin_runtime DISPLAY_NAME "Plug-in library")
cpack_add_component(plugin_development DISPLAY_NAME "Plug-in development files"
    DEPENDS plugin_runtime)
cpack_add_component(exporter DISPLAY_NAME "Command-line exporter" DEPENDS plugin_runtime)
cpack_add_component(api_runtime DISPLAY_NAME "Host API stand-in library")
cpack_add_component(api_development DISPLAY_NAME "Host API stand-in development files"
    DEPENDS api_runtime)
cpack_add_component(documentation DISPLAY_NAME "Licence and changelog")
