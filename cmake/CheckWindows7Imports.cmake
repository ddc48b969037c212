# cmake -DOBJDUMP=... -DPROGRAM=file.exe -DALLOWED=windows7-imports.txt -P CheckWindows7Imports.cmake
# Fails when PROGRAM imports a function that is not on the list of functions
# Windows 7 SP1 exports, so a program that would not start there never builds.
# The list names each function as dll!Function (DLL names in lower case);
# imports by ordinal cannot be checked against it and are refused.
cmake_policy(VERSION 3.20)
foreach(var OBJDUMP PROGRAM ALLOWED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckWindows7Imports: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "CheckWindows7Imports: ${OBJDUMP} -p ${PROGRAM} failed: ${errors}")
endif()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(dll "")
set(imports)
set(refused)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
  elseif(line MATCHES "^The ")
    set(dll "")
  elseif(dll AND line MATCHES "^\t[0-9a-fA-F]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@?$]*)$")
    list(APPEND imports "${dll}!${CMAKE_MATCH_1}")
  elseif(dll AND line MATCHES "^\t[0-9a-fA-F]+\t.*[Oo]rdinal")
    list(APPEND refused "${dll}: an import by ordinal (${line})")
  endif()
endforeach()

if(NOT imports)
  message(FATAL_ERROR "CheckWindows7Imports: no imports found in ${PROGRAM}; is ${OBJDUMP} the right objdump?")
endif()
foreach(import IN LISTS imports)
  if(NOT import IN_LIST allowed)
    list(APPEND refused "${import}")
  endif()
endforeach()
if(refused)
  list(REMOVE_DUPLICATES refused)
  list(JOIN refused "\n  " text)
  # Unformatted, one import a line.
  message("${PROGRAM} imports what is not known to exist on Windows 7 SP1:\n  ${text}")
  message(FATAL_ERROR "Look the function up at run time (GetProcAddress), or, when Microsoft's "
    "documentation gives Windows 7 or earlier as its minimum client, add it to ${ALLOWED}.")
endif()
