#!/usr/bin/env bash
# Copies the installed bin/ and the runtime files of the libraries' folder (the versioned files
# and the links their SONAMEs name, no development symlink) to another folder, and runs vorel
# there with the plug-in it finds, and marletconv.
#   runtime_copy.sh PREFIX BINDIR LIBDIR WORK_DIR
set -euo pipefail
prefix=$1
bindir=$2
libdir=$3
copy=$4
rm -rf "$copy"
mkdir -p "$copy/$bindir" "$copy/$libdir"
cp -a "$prefix/$bindir/." "$copy/$bindir/"
cp -a "$prefix/$libdir"/lib*.so.* "$copy/$libdir/"
if compgen -G "$copy/$libdir/*.so" >/dev/null; then
  echo "a development symlink was copied"
  exit 1
fi
# Nothing may point back at the prefix or the build tree.
for file in "$copy/$bindir"/* "$copy/$libdir"/*; do
  [ -L "$file" ] && continue
  runpath=$(readelf -dW "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    '$ORIGIN'*) ;;
    *)
      echo "$file: run path '$runpath' is not relative to the file"
      exit 1
      ;;
  esac
done

vorel="$copy/$bindir/vorel"
expect() {
  local code=$1 expected=$2 got status=0
  got=$(env -u LD_LIBRARY_PATH "$vorel" --leak-report -e "$code" 2>&1) || status=$?
  if [ "$got" != "$expected" ] || [ $status -ne 0 ]; then
    printf 'vorel -e %s\nexpected:\n%s\ngot (status %d):\n%s\n' "$code" "$expected" $status "$got"
    exit 1
  fi
}
expect 'm = utf8tolatin(["été" "naïf"])' 'm  =
  "\xE9t\xE9"  "na\xEFf"
vorel: no host blocks left allocated'
expect 'latintoutf8(ascii([233 116 233]))' 'ans  =
  "été"
vorel: no host blocks left allocated'
latin=$(printf 'caf\xc3\xa9\n' | env -u LD_LIBRARY_PATH "$copy/$bindir/marletconv" --to-latin | od -An -tx1)
if [ "$(echo $latin)" != "63 61 66 e9 0a" ]; then
  echo "marletconv --to-latin gave: $latin"
  exit 1
fi
echo "vorel and marletconv run from a copy of bin/ and the runtime libraries alone"
