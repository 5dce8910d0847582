# Cross build for i686 Windows with mingw-w64.
set(MARLET_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
