# orvex_add_man_page(target DESCRIPTION text): a section 1 manual page for
# the program target, made by help2man from its --help and --version, built
# with the target and installed (component exporter) gzip-compressed as
# Debian wants it. Without help2man, or where the build cannot run what it
# builds, there is no page and a note says so.
function(orvex_add_man_page target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
    find_program(ORVEX_HELP2MAN help2man)
    find_program(ORVEX_GZIP gzip)
    mark_as_advanced(ORVEX_HELP2MAN ORVEX_GZIP)
    if(CMAKE_CROSSCOMPILING OR NOT ORVEX_HELP2MAN OR NOT ORVEX_GZIP)
        message(STATUS "${target}: no manual page (needs help2man and gzip, and a native build)")
        return()
    endif()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
    # help2man dates the page from SOURCE_DATE_EPOCH where set, and gzip -n
    # leaves out the time stamp, so a rebuild makes the same bytes.
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${ORVEX_HELP2MAN} --no-info --section=1 "--name=${arg_DESCRIPTION}"
            --output=${page} $<TARGET_FILE:${target}>
        COMMAND ${ORVEX_GZIP} -9nf ${page}
        DEPENDS ${target}
        COMMENT "Making the manual page of ${target} with help2man"
        VERBATIM)
    add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
    if(ORVEX_INSTALL)
        install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT exporter)
    endif()
endfunction()
