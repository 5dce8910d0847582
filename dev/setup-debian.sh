#!/usr/bin/env bash
# Installs on Debian what one of the project's commands needs, skipping what is there:
#
#   dev/setup-debian.sh example   a C++ compiler, CMake, Ninja and the few libraries and tools that
#                                 building the programs needs (dev/run-example.sh)
#   dev/setup-debian.sh tests     those, and everything the whole test run uses (dev/run-tests.sh)
#
# It installs with apt-get as root, or through sudo. When something is missing and it can do
# neither, it prints the one line to run as root and exits with status 2. When everything is
# there it does nothing, and needs no privilege.
set -euo pipefail

# The vorel program's prompt needs libedit (found through pkg-config), the build compiles the
# message catalogs (msgfmt, from gettext), the kernels are written on Highway, which
# dev/build-highway.sh builds static from Debian's source package: dpkg-dev unpacks it, and the
# archive's keyring (debian-archive-keyring) checks it; the host's heap is mimalloc's
# (libmimalloc-dev).
example_packages=(g++ cmake ninja-build pkg-config libedit-dev gettext dpkg-dev
                  debian-archive-keyring libmimalloc-dev)
# nm and readelf (binutils) check the libraries' exports; CMake and pkg-config build the
# consumers of the installed tree; git lists the sources for the formatting check; clang's
# sanitizer and libFuzzer runtimes (libclang-rt-dev) are only a recommendation of clang's; the
# French locale's sources (locales) for the translated messages' tests; groff checks the manual
# pages, and man (man-db) opens the installed ones; the benchmark's chart is drawn with matplotlib.
# The Windows DLLs: mingw-w64's compilers with posix threads, Wine to run their tests (wine32
# for the 32-bit ones, from the i386 architecture), and GoogleTest's sources (googletest); Debian's
# source packages of Highway and gettext are unpacked with the example's dpkg-dev.
test_packages=(clang libclang-rt-dev binutils git libgtest-dev libgmock-dev libbenchmark-dev
               libicu-dev clang-format valgrind locales groff man-db python3-matplotlib
               g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386
               googletest)
# The arm64 stage (dev/run-arm64-tests.sh) cross-builds with Debian's g++ for arm64 against the
# arm64 packages of Debian's multiarch (the build configures the vorel program too, hence
# libedit; Highway is built static for arm64 by dev/build-highway.sh) and runs the result under
# qemu-aarch64 (qemu-user).
arm64_packages=(g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libedit-dev:arm64)
# A multiarch package installs only beside the same version of its amd64 twin: those come first.
arm64_twins=(libgtest-dev libedit-dev)

case "${1:-}" in
  example) packages=("${example_packages[@]}") ;;
  tests) packages=("${example_packages[@]}" "${test_packages[@]}" "${arm64_packages[@]}") ;;
  *)
    echo "usage: $0 example|tests" >&2
    exit 1
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo counts when it needs no password, or can ask for one at a terminal, and is granted.
  if command -v sudo >/dev/null &&
      { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo true; }; }; then
    as_root=(sudo)
  else
    echo "$(basename "$0"): missing: ${missing[*]}" >&2
    echo "run this as root, then try again:" >&2
    echo "apt-get update && apt-get install -y ${missing[*]}"
    exit 2
  fi
fi
echo "installing: ${missing[*]}"
# wine32 is the i386 architecture's.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
install=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
if [[ " ${missing[*]}" == *:arm64* ]]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || "${as_root[@]}" dpkg --add-architecture arm64
  "${as_root[@]}" apt-get update -qq
  # Brought to the version that the arm64 packages have, which is the archive's current one.
  "${install[@]}" "${arm64_twins[@]}"
else
  "${as_root[@]}" apt-get update -qq
fi
"${install[@]}" "${missing[@]}"
