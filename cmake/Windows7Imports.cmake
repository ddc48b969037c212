# tarvel_check_windows7_imports(target): the target's program fails to build
# when it imports a function that Windows 7 SP1 does not export.
set(TARVEL_WINDOWS7_IMPORTS ${CMAKE_CURRENT_LIST_DIR}/windows7-imports.txt)
set(TARVEL_CHECK_IMPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckWindows7Imports.cmake)

function(tarvel_check_windows7_imports target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
      -DALLOWED=${TARVEL_WINDOWS7_IMPORTS} -P ${TARVEL_CHECK_IMPORTS_SCRIPT}
    COMMENT "Checking that ${target} imports only what Windows 7 SP1 exports"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TARVEL_WINDOWS7_IMPORTS})
endfunction()
