# What `cmake --install` and the packages put where, under the GNU folder
# names (LIBDIR is lib/<multiarch> on Debian-style systems), by component:
#
#   plugin_runtime      LIBDIR/liborvex_obj_consumer.so.0*        the plug-in
#   plugin_development  include/orvex_obj_consumer/, the .so link,
#                       LIBDIR/cmake/orvex_obj_consumer/ (orvex::obj_consumer),
#                       LIBDIR/pkgconfig/orvex_obj_consumer.pc
#   exporter            bin/orvex-obj-export, share/man/man1/orvex-obj-export.1.gz,
#                       the batch scripts in share/orvex-obj-export/, and
#                       orvex::obj_export in the orvex_obj_consumer package
#   api_runtime         LIBDIR/liborvex_api.so.0*                 the host API stand-in
#   api_development     include/orvex_api/ and .../memory/, the .so link,
#                       LIBDIR/liborvex_memory_scene.a,
#                       LIBDIR/cmake/orvex_api/ (orvex::api, orvex::memory_scene),
#                       LIBDIR/pkgconfig/orvex_api.pc, orvex_memory_scene.pc
#   documentation       share/doc/orvex_obj_consumer/: LICENSE, CHANGELOG.md
#
# The stand-in installs as a separate SDK would, with a package of its own,
# so that a host finds it and the plug-in's package the same way whether it
# is ours or the real one. Its components install it alone.
#
# Included with ORVEX_INSTALL off too (a subproject's default): then only the
# runtime libraries install, so that a parent project that installs its
# application installs the shared libraries it runs with, and nothing of the
# plug-in's development files (`cmake --install <build> --component
# plugin_runtime` installs the plug-in alone).

if(NOT ORVEX_INSTALL)
    install(TARGETS orvex_obj_consumer
        RUNTIME COMPONENT plugin_runtime
        LIBRARY COMPONENT plugin_runtime NAMELINK_SKIP)
    if(ORVEX_BUNDLED_HOST_API)
        install(TARGETS orvex_api
            RUNTIME COMPONENT api_runtime
            LIBRARY COMPONENT api_runtime NAMELINK_SKIP)
    endif()
    return()
endif()

if(ORVEX_BUNDLED_HOST_API)
    install(TARGETS orvex_api EXPORT orvex_apiTargets
        RUNTIME COMPONENT api_runtime
        LIBRARY COMPONENT api_runtime NAMELINK_COMPONENT api_development
        ARCHIVE COMPONENT api_development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_api
            COMPONENT api_development)
endif()
install(TARGETS orvex_obj_consumer EXPORT orvex_obj_consumerTargets
    RUNTIME COMPONENT plugin_runtime
    LIBRARY COMPONENT plugin_runtime NAMELINK_COMPONENT plugin_development
    ARCHIVE COMPONENT plugin_development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_obj_consumer
        COMPONENT plugin_development)

include(CMakePackageConfigHelpers)

set(ORVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)

# Until 1.0 a minor release may break what the one before promised, so a
# request for 0.1 accepts 0.1.x only; from 1.0 on, the same major version.
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(ORVEX_VERSION_COMPATIBILITY SameMinorVersion)
else()
    set(ORVEX_VERSION_COMPATIBILITY SameMajorVersion)
endif()

# orvex_install_pkgconfig(name component): cmake/<name>.pc.in as a
# pkg-config file. Its folders are decided when it is installed: plain
# ${prefix} paths under /usr and /usr/local, where pkg-config's filter of the
# system folders recognises them and nothing is moved, and paths relative to
# the file's own folder (${pcfiledir}) under any other prefix, which may be.
function(orvex_install_pkgconfig name component)
    set(template ${PROJECT_BINARY_DIR}/generated/pkgconfig/${name}.pc.in)
    # The prefix lines stay for the install step to fill in.
    set(ORVEX_PKGCONFIG_PREFIX "@ORVEX_PKGCONFIG_PREFIX@")
    set(ORVEX_PKGCONFIG_INCLUDEDIR "@ORVEX_PKGCONFIG_INCLUDEDIR@")
    set(ORVEX_PKGCONFIG_LIBDIR "@ORVEX_PKGCONFIG_LIBDIR@")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${template} @ONLY)
    install(CODE "set(ORVEX_PKGCONFIG_TEMPLATE \"${template}\")
        set(ORVEX_PKGCONFIG_LIBDIR_NAME \"${CMAKE_INSTALL_LIBDIR}\")
        set(ORVEX_PKGCONFIG_INCLUDEDIR_NAME \"${CMAKE_INSTALL_INCLUDEDIR}\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/InstallPkgConfigFile.cmake\")"
        COMPONENT ${component})
endfunction()

# orvex_install_package(name component): package name's targets (export set
# <name>Targets) with its config and version files, made from
# cmake/<name>Config.cmake.in, and its pkg-config file.
function(orvex_install_package name component)
    set(config_dir ${ORVEX_CMAKE_DIR}/${name})
    set(generated ${PROJECT_BINARY_DIR}/generated/${name})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${name}Config.cmake.in
        ${generated}/${name}Config.cmake INSTALL_DESTINATION ${config_dir})
    write_basic_package_version_file(${generated}/${name}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY ${ORVEX_VERSION_COMPATIBILITY})
    install(FILES ${generated}/${name}Config.cmake ${generated}/${name}ConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT ${component})
    install(EXPORT ${name}Targets NAMESPACE orvex:: DESTINATION ${config_dir}
        COMPONENT ${component})
    orvex_install_pkgconfig(${name} ${component})
endfunction()

if(ORVEX_BUNDLED_HOST_API)
    install(TARGETS orvex_memory_scene EXPORT orvex_apiTargets
        ARCHIVE COMPONENT api_development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex_api/memory
            COMPONENT api_development)
    orvex_install_package(orvex_api api_development)
    orvex_install_pkgconfig(orvex_memory_scene api_development)
endif()

orvex_install_package(orvex_obj_consumer plugin_development)

# The program and what comes with it. Its imported target has an export
# file of its own, which the orvex_obj_consumer package reads where the
# program is installed.
if(TARGET orvex-obj-export)
    install(TARGETS orvex-obj-export EXPORT orvex_obj_exportTargets
        RUNTIME COMPONENT exporter)
    install(EXPORT orvex_obj_exportTargets NAMESPACE orvex::
        DESTINATION ${ORVEX_CMAKE_DIR}/orvex_obj_consumer COMPONENT exporter)
    set(batch ${PROJECT_SOURCE_DIR}/scripts/batch)
    install(PROGRAMS ${batch}/convert-one.sh ${batch}/local-slurm.sh ${batch}/make-manifest.sh
        ${batch}/orvex-array.sbatch ${batch}/run-parallel.sh ${batch}/run-slurm.sh
        ${batch}/summary.sh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex-obj-export COMPONENT exporter)
    # Sourced by the others, never run.
    install(FILES ${batch}/manifest.sh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex-obj-export COMPONENT exporter)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
