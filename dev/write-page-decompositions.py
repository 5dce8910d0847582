#!/usr/bin/env python3
"""Writes tools/marletconv/src/page_decompositions.h: for each single-byte Windows code page that
has combining marks (1255 and 1258), the precomposed characters it lacks that it can still write
as one of its own characters followed by its marks, canonically the same text.

Windows' encoder leaves such a letter out; iconv writes it that way, and so does marletconv -t.
The characters come from Python's Unicode database (unicodedata), the pages from
platform/data/windows_mbtable.txt, the record of how Windows decodes their bytes. A character whose
one-level decomposition is a single plain character (the Kelvin sign, the Greek question mark)
is another symbol, not a composed letter, and is left out, as iconv leaves it.

Usage: write-page-decompositions.py [DATA_FILE [HEADER]]
"""

import importlib.util
import itertools
import os
import shutil
import subprocess
import sys
import unicodedata


def load_page_tables():
    # The pages and their reader are the platform tables' writer's; its name has a hyphen, as
    # every script here does, so it is loaded by its path rather than imported by name.
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "write-windows-high-bytes.py")
    found = importlib.util.spec_from_file_location("write_windows_high_bytes", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


_page_tables = load_page_tables()
PAGES, ROOT, read_tables = _page_tables.PAGES, _page_tables.ROOT, _page_tables.read_tables


def nfd(text):
    return unicodedata.normalize("NFD", text)


def page_bytes(high):
    """Each unit the page writes, and its byte."""
    byte_of = {unit: unit for unit in range(0x80)}
    for byte, unit in high.items():
        byte_of.setdefault(unit, byte)
    return byte_of


def composed_letter(code_point):
    raw = unicodedata.decomposition(chr(code_point))
    if not raw or raw.startswith("<"):
        return False
    parts = raw.split()
    if len(parts) > 1:
        return True
    # Another way to write a mark, or a composed character (U+212B, the Angstrom sign, is A with
    # a ring above); not a plain one.
    single = chr(int(parts[0], 16))
    return unicodedata.combining(single) != 0 or len(nfd(single)) > 1


def decompositions(byte_of):
    """The shortest byte sequence for each BMP character the page lacks, whose canonical
    decomposition equals that of one of the page's characters followed by some of its marks."""
    marks = sorted(u for u in byte_of if unicodedata.combining(chr(u)))
    by_base = {}
    for unit in sorted(byte_of, key=lambda u: byte_of[u]):
        by_base.setdefault(nfd(chr(unit))[0], []).append(unit)
    found = {}
    for code_point in range(0x10000):
        if 0xD800 <= code_point <= 0xDFFF or code_point in byte_of:
            continue
        if not composed_letter(code_point):
            continue
        target = nfd(chr(code_point))
        best = None
        for first in by_base.get(target[0], []):
            for count in range(len(target)):
                if best is not None and 1 + count >= len(best):
                    break
                for tail in itertools.product(marks, repeat=count):
                    if nfd(chr(first) + "".join(map(chr, tail))) == target:
                        best = [byte_of[first]] + [byte_of[m] for m in tail]
                        break
        if best is not None:
            # No character grows: a line's buffer is sized by its UTF-8 length.
            assert len(best) <= len(chr(code_point).encode("utf-8")), hex(code_point)
            found[code_point] = best
    return found


def header_text(tables):
    out = [
        "#pragma once",
        "",
        "// Precomposed characters that a code page lacks but writes as one of its characters and",
        "// its combining marks, canonically the same text. Written by",
        "// dev/write-page-decompositions.py from Unicode's data and platform/data/windows_mbtable.txt;",
        "// run the script rather than changing this file.",
        "",
        "#include <cstddef>",
        "#include <cstdint>",
        "",
        "namespace marletconv {",
        "",
        "struct PageDecomposition {",
        "  char16_t unit;",
        "  std::uint8_t length;",
        "  unsigned char bytes[3];",
        "};",
        "",
    ]
    pages = []
    for page in PAGES:
        found = decompositions(page_bytes(tables[page]))
        if not found:
            continue
        pages.append(page)
        out.append(f"inline constexpr PageDecomposition decompositions_{page}[] = {{")
        for unit, sequence in sorted(found.items()):
            cells = ", ".join(f"0x{b:02X}" for b in sequence)
            name = unicodedata.name(chr(unit)).title()
            out.append(f"    {{0x{unit:04X}, {len(sequence)}, {{{cells}}}}},  // {name}")
        out.append("};")
        out.append("")
    out += [
        "struct PageDecompositions {",
        "  unsigned code_page;",
        "  const PageDecomposition *first;",
        "  std::size_t count;",
        "};",
        "",
        "// Each page's list, sorted by unit.",
        "inline constexpr PageDecompositions page_decompositions[] = {",
    ]
    for page in pages:
        out.append(f"    {{{page}, decompositions_{page}, sizeof decompositions_{page} / "
                   f"sizeof decompositions_{page}[0]}},")
    out += ["};", "", "}  // namespace marletconv", ""]
    return "\n".join(out)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "platform/data/windows_mbtable.txt")
    header = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        ROOT, "tools/marletconv/src/page_decompositions.h")
    text = header_text(read_tables(data))
    with open(header, "w", encoding="utf-8") as out:
        out.write(text)
    # In the project's format, which aligns the names' comments.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", header], check=True, cwd=ROOT)


if __name__ == "__main__":
    main()
