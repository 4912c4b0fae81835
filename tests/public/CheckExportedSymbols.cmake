# Fails unless every symbol the plug-in exports belongs to one of its two
# exported classes.
#
# An ELF library: its dynamic symbols, each of which must carry the version
# node VERSION_NODE (nm shows it as "@@node"; the node itself is an absolute
# symbol of that name).
#   cmake -DNM=<nm> -DLIBRARY=<library> -DVERSION_NODE=<node> -P ...
# A Windows DLL: the names of its export table, which has no versions.
#   cmake -DOBJDUMP=<objdump> -DCXXFILT=<c++filt> -DLIBRARY=<dll> -P ...
if(DEFINED OBJDUMP)
    set(required OBJDUMP CXXFILT LIBRARY)
else()
    set(required NM LIBRARY VERSION_NODE)
endif()
foreach(variable IN LISTS required)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckExportedSymbols: ${variable} is not set")
    endif()
endforeach()

if(DEFINED OBJDUMP)
    execute_process(
        COMMAND ${OBJDUMP} -p ${LIBRARY}
        OUTPUT_VARIABLE headers
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "CheckExportedSymbols: ${OBJDUMP} failed on ${LIBRARY}: ${errors}")
    endif()
    # The names follow "[Ordinal/Name Pointer] Table", one "[ n] name" a line,
    # up to the next empty line.
    string(REPLACE ";" "\\;" headers "${headers}")
    string(REPLACE "\n" ";" header_lines "${headers}")
    set(in_table FALSE)
    set(names "")
    foreach(line IN LISTS header_lines)
        if(line MATCHES "Ordinal/Name Pointer[]] Table")
            set(in_table TRUE)
        elseif(in_table AND line MATCHES "^[ \t]*$")
            break()
        elseif(in_table AND line MATCHES "^[ \t]*[[][ 0-9]+[]] (.+)$")
            string(APPEND names "${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    if(NOT in_table)
        message(FATAL_ERROR "${LIBRARY} has no export table")
    endif()
    get_filename_component(library_name ${LIBRARY} NAME)
    set(names_file ${CMAKE_CURRENT_BINARY_DIR}/${library_name}.exports)
    file(WRITE ${names_file} "${names}")
    execute_process(
        COMMAND ${CXXFILT}
        INPUT_FILE ${names_file}
        OUTPUT_VARIABLE demangled
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "CheckExportedSymbols: ${CXXFILT} failed")
    endif()
    string(STRIP "${demangled}" demangled)
    # In the form nm gives, so that one check reads both.
    string(REPLACE "\n" "\n0 T " listing "\n${demangled}")
else()
    execute_process(
        COMMAND ${NM} -C -D --defined-only ${LIBRARY}
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "CheckExportedSymbols: ${NM} failed on ${LIBRARY}: ${errors}")
    endif()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(exported 0)
set(strays "")
set(unversioned "")
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    # "<address> <type> <demangled name>"
    if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.*)$")
        message(FATAL_ERROR "CheckExportedSymbols: unexpected nm line: ${line}")
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    if(DEFINED VERSION_NODE)
        if(symbol STREQUAL VERSION_NODE)
            continue()
        endif()
        string(FIND "${symbol}" "@@${VERSION_NODE}" at REVERSE)
        if(at EQUAL -1)
            string(APPEND unversioned "\n  ${line}")
        else()
            string(SUBSTRING "${symbol}" 0 ${at} symbol)
        endif()
    endif()
    if(symbol MATCHES "^Orvex::OBJConsumer(Options)?::"
       OR symbol MATCHES "^(vtable|typeinfo|typeinfo name) for Orvex::OBJConsumer(Options)?$")
        math(EXPR exported "${exported} + 1")
    else()
        string(APPEND strays "\n  ${line}")
    endif()
endforeach()

if(NOT strays STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} exports symbols outside OBJConsumer and OBJConsumerOptions:${strays}")
endif()
if(NOT unversioned STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} exports symbols without the version node ${VERSION_NODE}:${unversioned}")
endif()
if(exported EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} exports nothing of OBJConsumer or OBJConsumerOptions")
endif()
if(DEFINED VERSION_NODE)
    message(STATUS "${exported} symbols, all of OBJConsumer and OBJConsumerOptions, all ${VERSION_NODE}")
else()
    message(STATUS "${exported} symbols, all of OBJConsumer and OBJConsumerOptions")
endif()
