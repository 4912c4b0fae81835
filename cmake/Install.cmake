# What `cmake --install` and the packages put where, under the GNU folder
# names:
#
#   lib/liborvex_obj_consumer.so.*     the plug-in (component plugin_runtime)
#   lib/liborvex_api.so.*              the stand-in host API (api_runtime)
#   bin/orvex-obj-export               the command-line exporter (plugin_runtime)
#   include/orvex_obj_consumer/        the plug-in's headers (plugin_development)
#   include/orvex_api/, .../memory/    the stand-in's headers (api_development)
#   lib/cmake/orvex_obj_consumer/      package orvex_obj_consumer: orvex::obj_consumer,
#                                      orvex::obj_export (plugin_development)
#   lib/cmake/orvex_api/               package orvex_api: orvex::api,
#                                      orvex::memory_scene (api_development)
#   lib/pkgconfig/                     orvex_obj_consumer.pc, orvex_api.pc
#
# The stand-in installs as a separate SDK would, with a package of its own,
# so that a host finds it and the plug-in's package the same way whether it
# is ours or the real one. Its components install it alone.
include(CMakePackageConfigHelpers)

set(ORVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(ORVEX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# pkg-config files name their prefix relative to their own folder, so that
# an installed tree can be moved.
file(RELATIVE_PATH ORVEX_PKGCONFIG_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
    ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORVEX_PKGCONFIG_PREFIX "${ORVEX_PKGCONFIG_PREFIX}")
set(ORVEX_PKGCONFIG_PREFIX "\${pcfiledir}/${ORVEX_PKGCONFIG_PREFIX}")
foreach(folder INCLUDEDIR LIBDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${folder}}")
        set(ORVEX_PKGCONFIG_${folder} "${CMAKE_INSTALL_${folder}}")
    else()
        set(ORVEX_PKGCONFIG_${folder} "\${prefix}/${CMAKE_INSTALL_${folder}}")
    endif()
endforeach()

# orvex_install_package(name component): package name's targets (export set
# <name>Targets) with its config, version and pkg-config files, made from
# cmake/<name>Config.cmake.in and cmake/<name>.pc.in.
function(orvex_install_package name component)
    set(config_dir ${ORVEX_CMAKE_DIR}/${name})
    set(generated ${PROJECT_BINARY_DIR}/generated/${name})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${name}Config.cmake.in
        ${generated}/${name}Config.cmake INSTALL_DESTINATION ${config_dir})
    write_basic_package_version_file(${generated}/${name}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${generated}/${name}.pc @ONLY)
    install(FILES ${generated}/${name}Config.cmake ${generated}/${name}ConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT ${component})
    install(EXPORT ${name}Targets NAMESPACE orvex:: DESTINATION ${config_dir}
        COMPONENT ${component})
    install(FILES ${generated}/${name}.pc DESTINATION ${ORVEX_PKGCONFIG_DIR}
        COMPONENT ${component})
endfunction()

if(ORVEX_BUNDLED_HOST_API)
    install(TARGETS orvex_api EXPORT orvex_apiTargets
        RUNTIME COMPONENT api_runtime
        LIBRARY COMPONENT api_runtime NAMELINK_COMPONENT api_development
        ARCHIVE COMPONENT api_development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_api
            COMPONENT api_development)
    install(TARGETS orvex_memory_scene EXPORT orvex_apiTargets
        ARCHIVE COMPONENT api_development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_api/memory
            COMPONENT api_development)
    orvex_install_package(orvex_api api_development)
endif()

install(TARGETS orvex_obj_consumer EXPORT orvex_obj_consumerTargets
    RUNTIME COMPONENT plugin_runtime
    LIBRARY COMPONENT plugin_runtime NAMELINK_COMPONENT plugin_development
    ARCHIVE COMPONENT plugin_development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_obj_consumer
        COMPONENT plugin_development)
if(TARGET orvex-obj-export)
    install(TARGETS orvex-obj-export EXPORT orvex_obj_consumerTargets
        RUNTIME COMPONENT plugin_runtime)
endif()
orvex_install_package(orvex_obj_consumer plugin_development)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT plugin_runtime)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
