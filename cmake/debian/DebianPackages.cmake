# Debian packages, one per install component, split as Debian splits a
# library:
#
#   liborvex-obj-consumer0      the plug-in (plugin_runtime)
#   liborvex-obj-consumer-dev   its headers, CMake package and pkg-config
#                               file (plugin_development)
#   orvex-obj-export            the program, its manual page and the batch
#                               scripts (exporter)
#   liborvex-api0               the host API stand-in (api_runtime)
#   liborvex-api-dev            its headers, CMake package, pkg-config files
#                               and the in-memory scene (api_development)
#
# The stand-in's two are made only with ORVEX_HOST_API=BUNDLED, so a system
# with the real SDK installs the plug-in's alone. Library packages are named
# after their SONAMEs. The dependencies on libraries are dpkg-shlibdeps's (in
# dpkg-dev): DebianStaging.cmake tells it which of these packages holds
# which of our libraries, and the SDK's package where one is given. Every
# package gets the DEP-5 copyright file and changelog.gz that Debian's
# policy asks for (DebianStaging.cmake too), and the libraries an ldconfig
# trigger instead of maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SOURCE orvex-obj-consumer)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(plugin_package liborvex-obj-consumer${ORVEX_OBJ_CONSUMER_SOVERSION})
set(CPACK_DEBIAN_PLUGIN_RUNTIME_PACKAGE_NAME ${plugin_package})
set(CPACK_DEBIAN_PLUGIN_DEVELOPMENT_PACKAGE_NAME liborvex-obj-consumer-dev)
set(CPACK_DEBIAN_EXPORTER_PACKAGE_NAME orvex-obj-export)
if(ORVEX_BUNDLED_HOST_API)
    get_target_property(api_soversion orvex_api SOVERSION)
    set(CPACK_DEBIAN_API_RUNTIME_PACKAGE_NAME liborvex-api${api_soversion})
    set(CPACK_DEBIAN_API_DEVELOPMENT_PACKAGE_NAME liborvex-api-dev)
    set(CPACK_DEBIAN_API_DEVELOPMENT_PACKAGE_DEPENDS
        "liborvex-api${api_soversion} (= ${PROJECT_VERSION})")
endif()

set(CPACK_DEBIAN_PLUGIN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_API_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PLUGIN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_API_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_EXPORTER_PACKAGE_SECTION graphics)

# The first line is the synopsis; the rest, in lines that fit a terminal,
# the extended description.
set(CPACK_DEBIAN_PLUGIN_RUNTIME_DESCRIPTION "Wavefront OBJ export plug-in for Orvex hosts
A shared library that turns an Orvex translation host's stream of parts,
meshes, render styles and textures into OBJ files, MTL libraries and a
folder of texture images.")
set(CPACK_DEBIAN_PLUGIN_DEVELOPMENT_DESCRIPTION "Wavefront OBJ export plug-in for Orvex hosts - development files
Headers, the CMake package orvex_obj_consumer and a pkg-config file, for
building hosts that export through the plug-in.")
set(CPACK_DEBIAN_EXPORTER_DESCRIPTION "Convert 3D models to Wavefront OBJ with textures
orvex-obj-export reads any model that assimp reads and writes it as OBJ,
MTL and copied textures through the orvex_obj_consumer plug-in. Scripts
for converting many models with GNU parallel or Slurm come with it.")
set(CPACK_DEBIAN_API_RUNTIME_DESCRIPTION "Host API library of Orvex translation hosts (stand-in)
The stand-in for the host framework's API library that orvex_obj_consumer
is built and tested with.")
set(CPACK_DEBIAN_API_DEVELOPMENT_DESCRIPTION "Host API library of Orvex translation hosts (stand-in) - development files
Headers, the CMake package orvex_api, pkg-config files and the in-memory
scene library, a translation held in memory for hosts and tests.")

# Development packages need their library of the very same build.
set(CPACK_DEBIAN_PLUGIN_DEVELOPMENT_PACKAGE_DEPENDS "${plugin_package} (= ${PROJECT_VERSION})")
if(ORVEX_BUNDLED_HOST_API)
    string(APPEND CPACK_DEBIAN_PLUGIN_DEVELOPMENT_PACKAGE_DEPENDS
        ", liborvex-api-dev (= ${PROJECT_VERSION})")
elseif(ORVEX_HOST_API_DEV_PACKAGE)
    string(APPEND CPACK_DEBIAN_PLUGIN_DEVELOPMENT_PACKAGE_DEPENDS
        ", ${ORVEX_HOST_API_DEV_PACKAGE}")
endif()

# ldconfig runs through dpkg's trigger. CPack writes postinst and postrm
# scripts that call it for any package with a library in /usr/lib unless the
# package brings scripts of those names; the two names listed here are no
# files, so CPack writes none and adds none (and warns that they are
# missing).
set(ldconfig_extra ${CMAKE_CURRENT_LIST_DIR}/triggers
    ${CMAKE_CURRENT_LIST_DIR}/no-script/postinst ${CMAKE_CURRENT_LIST_DIR}/no-script/postrm)
set(CPACK_DEBIAN_PLUGIN_RUNTIME_PACKAGE_CONTROL_EXTRA ${ldconfig_extra})
set(CPACK_DEBIAN_API_RUNTIME_PACKAGE_CONTROL_EXTRA ${ldconfig_extra})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Which package holds each of our libraries, by SONAME (as the library
# states it), and the folders where dpkg-shlibdeps finds the libraries
# themselves: the build's, or the SDK's.
set(shlibs "$<TARGET_SONAME_FILE_NAME:orvex_obj_consumer> ${plugin_package} (>= ${PROJECT_VERSION})")
if(ORVEX_BUNDLED_HOST_API)
    list(APPEND shlibs "$<TARGET_SONAME_FILE_NAME:orvex_api> liborvex-api${api_soversion} (>= ${PROJECT_VERSION})")
elseif(ORVEX_HOST_API_PACKAGE)
    list(APPEND shlibs "$<TARGET_SONAME_FILE_NAME:orvex::api> ${ORVEX_HOST_API_PACKAGE}")
endif()
list(JOIN shlibs "\"\n    \"" shlibs)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "# Written by cmake: what cpack needs of the build.
set(CPACK_ORVEX_SHLIBS\n    \"${shlibs}\")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    \"$<TARGET_FILE_DIR:orvex_obj_consumer>\" \"$<TARGET_FILE_DIR:orvex::api>\")
include(\"${CMAKE_CURRENT_LIST_DIR}/DebianProjectConfig.cmake\")
")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)
