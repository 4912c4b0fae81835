# Fails unless every dynamic symbol the plug-in defines belongs to one of its
# two exported classes and carries the version node VERSION_NODE (nm shows it
# as "@@node"; the node itself is an absolute symbol of that name).
# Run as: cmake -DNM=<nm> -DLIBRARY=<library> -DVERSION_NODE=<node> -P ...
foreach(variable NM LIBRARY VERSION_NODE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckExportedSymbols: ${variable} is not set")
    endif()
endforeach()

execute_process(
    COMMAND ${NM} -C -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "CheckExportedSymbols: ${NM} failed on ${LIBRARY}: ${errors}")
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
    if(symbol STREQUAL VERSION_NODE)
        continue()
    endif()
    string(FIND "${symbol}" "@@${VERSION_NODE}" at REVERSE)
    if(at EQUAL -1)
        string(APPEND unversioned "\n  ${line}")
    else()
        string(SUBSTRING "${symbol}" 0 ${at} symbol)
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
message(STATUS "${exported} symbols, all of OBJConsumer and OBJConsumerOptions, all ${VERSION_NODE}")
