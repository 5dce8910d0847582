#!/usr/bin/env bash
# Fails if an installed library imports a call that changes a process-wide setting: tuning the C
# library's allocator, the locale, signal handling, the environment, the file mode mask, the
# working folder or a resource limit is the program's choice, never a library's.
#   check_process_settings.sh NM PREFIX LIBDIR
set -euo pipefail
nm=$1
lib_dir=$2/$3
settings='^(mallopt|malloc_trim|setlocale|signal|sigaction|setenv|putenv|unsetenv|clearenv|umask|chdir|fchdir|setrlimit)(@|$)'
shopt -s nullglob
libraries=("$lib_dir"/lib*.so.[0-9])
[ ${#libraries[@]} -gt 0 ] || { echo "no library under $lib_dir"; exit 1; }
failed=0
for library in "${libraries[@]}"; do
  found=$("$nm" -D --undefined-only "$library" | awk '{print $NF}' | grep -E "$settings" || true)
  if [ -n "$found" ]; then
    echo "$(basename "$library") imports: $found"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "${#libraries[@]} libraries change no process-wide setting"
exit $failed
