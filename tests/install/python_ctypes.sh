#!/usr/bin/env bash
# The manual's word on Python: ctypes loads the installed libmarlet.so.1 (not the linker script
# libmarlet.so) and frees the result with the host's MyHeapFree. Exits 77 (skipped) without
# python3.
#   python_ctypes.sh PREFIX LIBDIR
set -euo pipefail
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
lib=$1/$2
LD_LIBRARY_PATH=$lib python3 - <<'PYTHON'
import ctypes
marlet = ctypes.CDLL("libmarlet.so.1")
host = ctypes.CDLL("libvorelhost.so.1")
marlet.utftolatin.argtypes = [ctypes.c_char_p]
marlet.utftolatin.restype = ctypes.c_void_p
host.MyHeapFree.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
block = marlet.utftolatin("café".encode())
assert ctypes.string_at(block) == b"caf\xe9", ctypes.string_at(block)
host.MyHeapFree(block, b"python", 0)
PYTHON
# The development file is what the manual says it is.
if LD_LIBRARY_PATH=$lib python3 -c 'import ctypes, sys; ctypes.CDLL(sys.argv[1])' \
    "$lib/libmarlet.so" 2>/dev/null; then
  echo "libmarlet.so loaded: the manual's word on it is wrong"
  exit 1
fi
echo "ctypes loads libmarlet.so.1 and frees with MyHeapFree"
