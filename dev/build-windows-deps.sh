#!/usr/bin/env bash
# Builds what the Windows DLLs and their tests need and Debian does not ship for mingw-w64, from
# Debian's own sources, for both architectures:
#   Highway 1.0.3 (Debian's source package highway), static;
#   GoogleTest (/usr/src/googletest of the package googletest), static;
#   libintl (Debian's source package gettext), shared: libintl-8.dll, one copy for the host and
#   every module, so that the host's bindtextdomain reaches the plug-in's gettext.
#
#   dev/build-windows-deps.sh [FOLDER]    (default build/windows/deps)
#
# FOLDER/i686 and FOLDER/x86_64 become install prefixes (the toolchain files in cmake/toolchains
# take one as MARLET_WINDOWS_DEPS). The source packages are fetched by dev/fetch-debian-sources.sh
# into FOLDER/src, through an apt configuration of its own there: nothing outside FOLDER changes.
# Does nothing for an architecture already built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build/windows/deps}")
architectures=(i686 x86_64)
jobs=$(( (${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} + 1) / 2 ))
log="$root/build.log"

# Runs a step with its output in the log, shown only when it fails.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$(basename "$0"): failed: $*; the whole output is in $log" >&2
    exit 1
  fi
}

all_built=1
for arch in "${architectures[@]}"; do
  [ -f "$root/$arch/.complete" ] || all_built=0
done
[ "$all_built" = 1 ] && exit 0

mkdir -p "$root/src"
: >"$log"
if [ ! -d "$root/src/highway" ] || [ ! -d "$root/src/gettext" ]; then
  rm -rf "$root/src"/*
  quietly dev/fetch-debian-sources.sh "$root/src" highway gettext
  # Exactly the versions the project is written against.
  mv "$root/src"/highway-1.0.3 "$root/src/highway"
  mv "$root/src"/gettext-0.* "$root/src/gettext"
fi

# One architecture, its output in its own log.
build_for() {
  local arch=$1
  local prefix="$root/$arch"
  local log="$root/build-$arch.log"
  : >"$log"
  local toolchain=$PWD/cmake/toolchains/mingw-$arch.cmake
  local work="$root/work/$arch"
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix"

  echo "building Highway, GoogleTest and libintl for $arch"
  quietly cmake -S "$root/src/highway" -B "$work/highway" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF \
    -DHWY_ENABLE_CONTRIB=OFF -DHWY_WARNINGS_ARE_ERRORS=OFF
  quietly cmake --build "$work/highway" -j "$jobs"
  quietly cmake --install "$work/highway"

  quietly cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  quietly cmake --build "$work/googletest" -j "$jobs"
  quietly cmake --install "$work/googletest"

  # Only gettext-runtime's intl folder is built; the autotools stay untouched (their outputs are
  # in the tarball). dcigettext.c calls _wgetcwd without including direct.h, which declares it:
  # undeclared, its pointer would be cut to an int on x86-64 (given to make alone: configure's
  # own tests must not see it).
  mkdir -p "$work/gettext"
  (cd "$work/gettext" &&
    quietly env ACLOCAL=true AUTOMAKE=true AUTOCONF=true AUTOHEADER=true \
      "$root/src/gettext/gettext-runtime/configure" --host="$arch-w64-mingw32" --prefix="$prefix" \
      --enable-shared --disable-static --disable-java --disable-csharp --disable-libasprintf \
      --disable-rpath --without-libiconv-prefix --quiet &&
    quietly make -C intl -j "$jobs" CPPFLAGS="-include direct.h" &&
    quietly make -C intl install)
  # libtool's export list takes in libintl's own DllMain, and a DLL linked with the import library
  # would then import it as its entry point (on x86-64, where the name is undecorated): its member
  # leaves the import library.
  "$arch-w64-mingw32-nm" -A "$prefix/lib/libintl.dll.a" |
    awk -F: '$NF ~ / T _?DllMain(@12)?$/ {print $2}' |
    while read -r member; do "$arch-w64-mingw32-ar" d "$prefix/lib/libintl.dll.a" "$member"; done
  touch "$prefix/.complete"
}

# Both at once, each with half the jobs: much of the time is configure's, on one processor.
pids=()
for arch in "${architectures[@]}"; do
  [ -f "$root/$arch/.complete" ] && continue
  build_for "$arch" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid"
done
rm -rf "$root/work"
