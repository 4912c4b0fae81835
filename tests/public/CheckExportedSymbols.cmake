# Fails unless every dynamic symbol the plug-in defines belongs to one of its
# two exported classes. Run as: cmake -DNM=<nm> -DLIBRARY=<library> -P ...
foreach(variable NM LIBRARY)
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
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    # "<address> <type> <demangled name>"
    if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.*)$")
        message(FATAL_ERROR "CheckExportedSymbols: unexpected nm line: ${line}")
    endif()
    set(symbol "${CMAKE_MATCH_1}")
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
if(exported EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} exports nothing of OBJConsumer or OBJConsumerOptions")
endif()
message(STATUS "${exported} symbols, all of OBJConsumer and OBJConsumerOptions")
