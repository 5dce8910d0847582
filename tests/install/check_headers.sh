#!/usr/bin/env bash
# Fails unless every installed header compiles on its own, included first and alone, with
# warnings as errors: as C89 (-std=c89 -pedantic) and as C99 (-std=c99 -pedantic) with the C
# compiler, and as C++ (-std=c++11 -pedantic) with the C++ compiler.
#   check_headers.sh C_COMPILER CXX_COMPILER PREFIX
set -euo pipefail
c_compiler=$1
cxx_compiler=$2
include_dir=$3/include

mapfile -t headers < <(cd "$include_dir" && find . -name '*.h' | sed 's#^\./##' | sort)
[ ${#headers[@]} -gt 0 ] || { echo "no header under $include_dir"; exit 1; }
failed=0
for header in "${headers[@]}"; do
  # A declaration after the header, since a header of macros alone is an empty unit to ISO C.
  unit=$(printf '#include <%s>\ntypedef int header_compiles_alone;\n' "$header")
  for standard in c89 c99; do
    if ! "$c_compiler" -std=$standard -pedantic -Wall -Wextra -Werror -fsyntax-only \
        -I"$include_dir" -x c - <<<"$unit"; then
      echo "FAILED as $standard: $header"
      failed=1
    fi
  done
  if ! "$cxx_compiler" -std=c++11 -pedantic -Wall -Wextra -Werror -fsyntax-only \
      -I"$include_dir" -x c++ - <<<"$unit"; then
    echo "FAILED as C++11: $header"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "${#headers[@]} headers compile alone as C89, C99 and C++11"
exit $failed
