# Cross build for 64-bit Windows, kept building beside the 32-bit one.
set(TARVEL_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
