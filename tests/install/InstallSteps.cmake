# Steps shared by the install tests' scripts, each run with cmake -P.
cmake_policy(VERSION 3.25)

# orvex_step(description COMMAND...): runs the command and fails the test
# with its output unless it succeeds. The output is kept in OUTPUT_OF_STEP.
function(orvex_step description)
    message(STATUS "${description}")
    execute_process(COMMAND ${ARGN}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${description} failed (${result}):\n  ${command}\n${output}")
    endif()
    set(OUTPUT_OF_STEP "${output}" PARENT_SCOPE)
endfunction()

# orvex_require(variables...): fails unless each is given with -D.
function(orvex_require)
    foreach(variable IN LISTS ARGN)
        if(NOT DEFINED ${variable})
            message(FATAL_ERROR "${CMAKE_SCRIPT_MODE_FILE}: ${variable} is not set")
        endif()
    endforeach()
endfunction()

# orvex_install(description build prefix args...): cmake --install of build
# into prefix, in configuration CONFIG where there is one.
function(orvex_install description build prefix)
    set(config)
    if(CONFIG)
        set(config --config "${CONFIG}")
    endif()
    orvex_step("${description}" ${CMAKE_COMMAND} --install "${build}" --prefix "${prefix}"
        ${config} ${ARGN})
endfunction()

# orvex_fresh_folder(path): an empty folder at path.
function(orvex_fresh_folder path)
    file(REMOVE_RECURSE "${path}")
    file(MAKE_DIRECTORY "${path}")
endfunction()

# orvex_configure_and_build(description source build args...): a project of
# its own, configured with the generator, compiler and sanitizer flags
# (CXX_FLAGS) of the build under test.
function(orvex_configure_and_build description source build)
    orvex_step("${description}: configure" ${CMAKE_COMMAND} -S "${source}" -B "${build}"
        -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
        ${ARGN})
    orvex_step("${description}: build" ${CMAKE_COMMAND} --build "${build}")
endfunction()

# orvex_export_quad(description host folder): runs the example host (or a
# copy of it) into folder and checks its output with the independent reader.
function(orvex_export_quad description host folder)
    orvex_fresh_folder("${folder}")
    # A 2 x 2 checker in plain PPM, an image format that is text.
    file(MAKE_DIRECTORY "${folder}/out")
    file(WRITE "${folder}/checker.ppm" "P3\n2 2\n255\n255 255 255 0 0 0\n0 0 0 255 255 255\n")
    orvex_step("${description}: export" "${host}" "${folder}/out/quad.obj" "${folder}/checker.ppm")
    orvex_step("${description}: read back" "${QUAD_CHECK}" "${folder}/out/quad.obj"
        "${folder}/checker.ppm")
endfunction()
