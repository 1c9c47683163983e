# cmake -DLIBRARY=<libsnapvine.so> -P check_exports.cmake
# Fails unless the library's dynamic symbol table defines exactly the band
# library's entry points and its resources' lookup, and no "unique" symbol
# (which would keep it from ever being unloaded).
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
set(expected DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer
             SnapvineFindResource)
string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(kind STREQUAL "u")
      message(FATAL_ERROR "${LIBRARY} holds the unique symbol ${name}")
    endif()
    if(kind MATCHES "^[TDBRVWiu]$" AND NOT name MATCHES "^_(init|fini|edata|end|_bss_start)$")
      list(APPEND found ${name})
    endif()
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports ${found}; it may export only ${expected}")
endif()
