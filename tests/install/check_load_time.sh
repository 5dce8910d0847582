#!/usr/bin/env bash
# Fails if loading an installed library runs code before its first call: a library of ours with
# an initialiser beside the toolchain's frame_dummy, an ifunc resolver or thread-local state, or
# one that loads a library other than ours and the C and C++ runtimes, whose own initialisers
# would run in every process that loads ours (Debian's shared libhwy.so.1 measures its timer's
# resolution, for milliseconds). Every library is read twice: its own dynamic section, and what
# the dynamic linker loads for it.
#   check_load_time.sh READELF PREFIX LIBDIR POINTER_BYTES
set -euo pipefail
readelf=$1
lib_dir=$2/$3
pointer_bytes=$4
runtime='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux[-a-z0-9_.]*\.so\.[0-9]+|linux-vdso\.so\.1)$'
shopt -s nullglob
libraries=("$lib_dir"/lib*.so.[0-9])
[ ${#libraries[@]} -gt 0 ] || { echo "no library under $lib_dir"; exit 1; }
ours=" "
for library in "${libraries[@]}"; do ours+="$(basename "$library") "; done

failed=0
fail() {
  echo "$1"
  failed=1
}
for library in "${libraries[@]}"; do
  name=$(basename "$library")
  dynamic=$("$readelf" -dW "$library")
  init_bytes=$(sed -n 's/.*(INIT_ARRAYSZ) *\([0-9]*\) (bytes).*/\1/p' <<<"$dynamic")
  [ "$init_bytes" = "$pointer_bytes" ] ||
    fail "$name: initialisers of ${init_bytes:-no} bytes, the toolchain's own are $pointer_bytes"
  "$readelf" -rW "$library" | grep -q IRELATIV && fail "$name: an ifunc resolver"
  "$readelf" -SW "$library" | grep -qE '\.t(bss|data)' && fail "$name: thread-local state"
  while read -r needed; do
    [[ "$ours" == *" $needed "* || "$needed" =~ $runtime ]] ||
      fail "$name needs $needed, whose initialisers run when it is loaded"
  done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
  # What the dynamic linker loads for it, the libraries' own dependencies too, from the prefix.
  while read -r loaded; do
    [[ "$ours" == *" $loaded "* || "$loaded" =~ $runtime ]] ||
      fail "loading $name loads $loaded too"
  done < <(env -u LD_PRELOAD LD_LIBRARY_PATH="$lib_dir" ldd "$library" | awk '{print $1}' |
             xargs -n1 basename)
done
[ $failed -eq 0 ] && echo "${#libraries[@]} libraries run nothing when loaded and load only ours and the C and C++ runtimes"
exit $failed
