# Cross build for Windows with mingw-w64's posix thread model (the win32 one has no std::mutex), for
# the processor that the including toolchain file names in MARLET_MINGW_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MARLET_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${MARLET_MINGW_PROCESSOR}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARLET_MINGW_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${MARLET_MINGW_PROCESSOR}-w64-mingw32-windres)
# MARLET_WINDOWS_DEPS: the prefix that dev/build-windows-deps.sh filled for this architecture.
set(CMAKE_FIND_ROOT_PATH /usr/${MARLET_MINGW_PROCESSOR}-w64-mingw32 ${MARLET_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
