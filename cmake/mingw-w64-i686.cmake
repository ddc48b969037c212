# Cross build for 32-bit Windows: the program we ship, which runs on 32- and
# 64-bit Windows 7 SP1 and later (under Wine through WoW64).
set(TARVEL_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
