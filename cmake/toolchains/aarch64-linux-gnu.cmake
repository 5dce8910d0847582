# Cross-building for 64-bit Arm with Debian's g++-aarch64-linux-gnu, against the arm64 packages of
# Debian's multiarch (libgtest-dev:arm64, libedit-dev:arm64) and Highway built static for arm64
# (dev/build-highway.sh aarch64, found by cmake/MarletHighway.cmake). Programs built here run under
# qemu-aarch64, which finds the arm64 loader and libraries where multiarch puts them; the
# processor it emulates is chosen by QEMU_CPU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# Libraries, headers and packages of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
