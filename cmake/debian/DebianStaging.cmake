# Run by cpack once the components are installed into its staging folder
# (CPACK_TEMPORARY_DIRECTORY/<component>/usr/...), before the packages are
# made. For each Debian package it adds what Debian's policy asks for in
# /usr/share/doc/<package>/: the copyright file in the machine-readable
# (DEP-5) format and the changelog, compressed as gzip -9n would; and it
# writes dpkg-shlibdeps's debian/shlibs.local, from which the packages'
# dependencies on each other (and on the SDK's package) come.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(gzip gzip REQUIRED)
set(source "${CPACK_ORVEX_SOURCE_DIR}")

# The licence text below its title and copyright lines, as a DEP-5 License
# paragraph: each line indented by one space, empty ones as " .".
file(STRINGS "${source}/LICENSE" license_lines)
set(copyright_line "")
set(license_text "")
foreach(line IN LISTS license_lines)
    if(NOT copyright_line)
        if(line MATCHES "^Copyright (\\([cC]\\) )?(.*)$")
            set(copyright_line "${CMAKE_MATCH_2}")
        endif()
        continue()
    endif()
    if(line STREQUAL "")
        if(license_text)
            string(APPEND license_text "\n .")
        endif()
    else()
        string(APPEND license_text "\n ${line}")
    endif()
endforeach()
if(NOT copyright_line OR NOT license_text)
    message(FATAL_ERROR "${source}/LICENSE has no 'Copyright' line followed by the licence")
endif()
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_ORVEX_PROJECT_NAME}

Files: *
Copyright: ${copyright_line}
License: Expat

License: Expat${license_text}
")

# Dated by SOURCE_DATE_EPOCH where it is set, so that a rebuild of a
# release makes the same packages.
string(TIMESTAMP ORVEX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
    @ONLY)

# shlibs.local lines: "liborvex_api.so.0 liborvex-api0 (>= 0.1.0)" becomes
# "liborvex_api 0 liborvex-api0 (>= 0.1.0)".
set(shlibs_local "")
foreach(entry IN LISTS CPACK_ORVEX_SHLIBS)
    if(NOT entry MATCHES "^(.+)\\.so\\.([^ ]+) (.+)$")
        message(FATAL_ERROR "cannot read '${entry}' as a SONAME and a package")
    endif()
    string(APPEND shlibs_local "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}\n")
endforeach()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${component}" upper)
    set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
    set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}")
    if(NOT package OR NOT IS_DIRECTORY "${root}")
        message(FATAL_ERROR "no package name or staging folder (${root}) for component ${component}")
    endif()
    set(doc "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}")
    file(MAKE_DIRECTORY "${doc}")
    file(WRITE "${doc}/copyright" "${copyright}")
    execute_process(COMMAND "${gzip}" -9nc "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
        OUTPUT_FILE "${doc}/changelog.gz" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "gzip could not compress the changelog into ${doc}")
    endif()
    # Only where CPack runs dpkg-shlibdeps, on ELF files, and removes the
    # folder again.
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
    foreach(file IN LISTS files)
        if(NOT IS_SYMLINK "${file}")
            file(READ "${file}" magic LIMIT 4 HEX)
            if(magic STREQUAL "7f454c46")
                file(WRITE "${root}/debian/shlibs.local" "${shlibs_local}")
                break()
            endif()
        endif()
    endforeach()
endforeach()
