# Copies an installed prefix to another folder and runs the command-line
# exporter from the copy: it must find its libraries through its own folder,
# never through the build tree or the first install. The example host then
# builds against the copy's CMake packages.
#   cmake -DSOURCE_DIR=... -DPREFIX=... -DWORK=... -DBINDIR=bin -DLIBDIR=lib -DGENERATOR=...
#         -DCXX_COMPILER=... -DQUAD_CHECK=... -P RelocatedPrefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)
orvex_require(SOURCE_DIR PREFIX WORK BINDIR LIBDIR GENERATOR CXX_COMPILER QUAD_CHECK)

orvex_fresh_folder("${WORK}")
file(COPY "${PREFIX}/" DESTINATION "${WORK}/moved")
set(exporter "${WORK}/moved/${BINDIR}/orvex-obj-export")
file(RELATIVE_PATH libdir_from_bindir "${WORK}/moved/${BINDIR}" "${WORK}/moved/${LIBDIR}")

# The search paths themselves: a path into the build tree would find the
# libraries too, and hide a program that only works where it was built.
file(GLOB plugin "${WORK}/moved/${LIBDIR}/liborvex_obj_consumer.so.*.*.*")
foreach(check "${exporter}|$ORIGIN/${libdir_from_bindir}" "${plugin}|$ORIGIN")
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 file)
    list(GET check 1 expected)
    file(READ_ELF "${file}" RUNPATH runpath RPATH rpath)
    if(NOT "${runpath}${rpath}" STREQUAL expected)
        message(FATAL_ERROR "${file} searches '${runpath}${rpath}' for libraries, "
                            "not only '${expected}'")
    endif()
endforeach()

orvex_step("--version from the moved prefix" "${exporter}" --version)
if(NOT OUTPUT_OF_STEP MATCHES "^orvex-obj-export [0-9.]+\norvex_obj_consumer [0-9.]+\nassimp [0-9.]+\n$")
    message(FATAL_ERROR "unexpected --version output:\n${OUTPUT_OF_STEP}")
endif()

# A model with one textured quad, in the OBJ format assimp reads.
file(MAKE_DIRECTORY "${WORK}/model" "${WORK}/out")
file(WRITE "${WORK}/model/quad.obj" "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl checker\nf 1/1 2/2 3/3 4/4\n")
file(WRITE "${WORK}/model/quad.mtl" "newmtl checker\nKd 1 1 1\nmap_Kd checker.ppm\n")
file(WRITE "${WORK}/model/checker.ppm" "P3\n2 2\n255\n255 255 255 0 0 0\n0 0 0 255 255 255\n")
orvex_step("export from the moved prefix" "${exporter}" --quiet "${WORK}/model/quad.obj"
    "${WORK}/out/quad.obj")
file(READ "${WORK}/out/quad.obj" written)
if(NOT written MATCHES "\nf [0-9/]+ [0-9/]+ [0-9/]+ [0-9/]+\n")
    message(FATAL_ERROR "the export from the moved prefix wrote no quad:\n${written}")
endif()
if(NOT EXISTS "${WORK}/out/quad/checker.ppm")
    message(FATAL_ERROR "the export from the moved prefix copied no texture into ${WORK}/out/quad")
endif()

# Its CMake packages name their files relative to where they lie.
orvex_configure_and_build("example host on the moved prefix" "${SOURCE_DIR}/examples/textured-quad"
    "${WORK}/example" "-DCMAKE_PREFIX_PATH=${WORK}/moved")
orvex_export_quad("example host on the moved prefix" "${WORK}/example/textured-quad"
    "${WORK}/quad")
