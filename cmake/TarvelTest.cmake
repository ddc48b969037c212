# GoogleTest from Debian's sources, built for whichever target this build has.
set(TARVEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(BUILD_TESTING AND NOT TARVEL_FUZZ AND NOT TARGET gtest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${TARVEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# tarvel_add_gtest(NAME SOURCES ... LIBS ... [TIMEOUT s] [NO_DISPLAY]): one test
# program, one CTest test. Under the Windows build CTest runs it through
# tools/wine-run. Windows tests share one display, where one test's windows and
# boxes would be found by another's: they take the display one at a time,
# except those marked NO_DISPLAY, which show no window.
function(tarvel_add_gtest name)
  cmake_parse_arguments(T "NO_DISPLAY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  if(WIN32)
    # Console test programs; the Unicode entry point is gtest's main.
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(WIN32 AND NOT T_NO_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK tarvel_display)
  endif()
endfunction()
