# Debian packages, made with `cpack -G DEB` in the build folder from the
# install components:
#
#   orvex-obj-consumer      the plug-in, the host API library and the
#                           command-line exporter (api_runtime, plugin_runtime)
#   orvex-obj-consumer-dev  headers, CMake packages, pkg-config files and the
#                           in-memory scene (api_development, plugin_development)
#
# dpkg-shlibdeps (in dpkg-dev) gives the runtime package its dependencies on
# Debian's libraries.
#
# A Windows build makes a ZIP archive instead (PackagingWindows.cmake).
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()
set(CPACK_PACKAGE_NAME orvex-obj-consumer)
set(CPACK_PACKAGE_VENDOR "the orvex_obj_consumer developers")
set(CPACK_PACKAGE_CONTACT "the orvex_obj_consumer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
    set(CPACK_GENERATOR ZIP)
endif()
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file and the ldconfig trigger for the two libraries.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME orvex-obj-consumer)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "The plug-in library, the host API library it builds on, and \
orvex-obj-export, which converts any model assimp reads to OBJ through the plug-in.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME orvex-obj-consumer-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Development files: headers, the CMake packages \
orvex_obj_consumer and orvex_api, pkg-config files and the in-memory scene library, for \
building hosts of the plug-in.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "orvex-obj-consumer (= ${PROJECT_VERSION})")

include(CPack)

cpack_add_component_group(runtime DESCRIPTION "Libraries and the command-line exporter")
cpack_add_component_group(development DESCRIPTION "Headers, CMake and pkg-config files")
cpack_add_component(api_runtime GROUP runtime)
cpack_add_component(plugin_runtime GROUP runtime)
cpack_add_component(api_development GROUP development)
cpack_add_component(plugin_development GROUP development)
