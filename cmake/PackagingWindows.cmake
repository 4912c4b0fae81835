# The Windows package, made with `cpack -G ZIP` in the Windows build folder:
# orvex_obj_consumer-<version>-win64.zip, one folder of that name holding
#
#   bin/       orvex-obj-export.exe, the plug-in DLL and the host API DLL
#              (each carries the MinGW runtime inside; they need only
#              Windows' own DLLs)
#   lib/       the import libraries, the in-memory scene, and the CMake
#              packages orvex_obj_consumer and orvex_api
#   include/   the headers of the plug-in and of the host API
#   LICENSE, README.md, SECURITY.md, docs/ and orvex-obj-export/README.md
#
# Every install component goes into the one archive.
set(CPACK_PACKAGE_NAME orvex_obj_consumer)
set(CPACK_PACKAGE_VENDOR "the orvex_obj_consumer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION . COMPONENT plugin_runtime)
# The guides the top README links to, under the names it gives them.
install(FILES ${PROJECT_SOURCE_DIR}/SECURITY.md DESTINATION . COMPONENT plugin_runtime)
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows.md ${PROJECT_SOURCE_DIR}/docs/using-the-plug-in.md
    DESTINATION docs COMPONENT plugin_runtime)
install(FILES ${PROJECT_SOURCE_DIR}/orvex-obj-export/README.md
    DESTINATION orvex-obj-export COMPONENT plugin_runtime)
