#!/usr/bin/env python3
"""Writes platform/src/windows_high_bytes.h, the high halves of the single-byte code pages'
tables, from platform/data/windows_mbtable.txt.

The data file is the one record of how Windows decodes those bytes; the library holds the same
units as constants so that nothing is built at run time. Run it again after changing the file,
then build and run wincompat_test, which checks the library against the file byte by byte.

Usage: write-windows-high-bytes.py [DATA_FILE [HEADER]]
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "common", "include", "marlet_common", "code_pages.h")


def read_pages(path):
    """The project's list of pages, as the C++ header holds it."""
    with open(path, encoding="ascii") as header:
        found = re.search(r"single_byte_code_pages\s*=[^{]*\{\{?([0-9,\s]+)\}", header.read())
    if found is None:
        sys.exit(f"{path}: no list of code pages")
    return [int(page) for page in found.group(1).replace(",", " ").split()]


PAGES = read_pages(LIST)


def read_tables(path):
    """Each page's 128 units for bytes 0x80 to 0xFF, checked for gaps and repeats."""
    tables = {}
    page = None
    with open(path, encoding="ascii") as data:
        for number, raw in enumerate(data, 1):
            line = raw.split(";", 1)[0].split()
            if not line:
                continue
            if line[0] == "CODEPAGE":
                page = int(line[1])
                tables[page] = {}
            elif line[0] == "MBTABLE":
                if int(line[1]) != 128:
                    sys.exit(f"{path}:{number}: expected MBTABLE 128")
            else:
                byte, unit = int(line[0], 16), int(line[1], 16)
                if page is None or not 0x80 <= byte <= 0xFF or byte in tables[page]:
                    sys.exit(f"{path}:{number}: unexpected row {raw.strip()}")
                if not 0 <= unit <= 0xFFFF:
                    sys.exit(f"{path}:{number}: not a UTF-16 unit")
                tables[page][byte] = unit
    for page in PAGES:
        if sorted(tables.get(page, {})) != list(range(0x80, 0x100)):
            sys.exit(f"{path}: code page {page} does not list every byte from 0x80 to 0xFF")
    return tables


def header_text(tables):
    out = [
        "#pragma once",
        "",
        "// Units of bytes 0x80 to 0xFF of each single-byte Windows code page, as Windows decodes",
        "// them. Written by dev/write-windows-high-bytes.py from platform/data/windows_mbtable.txt; edit",
        "// that file and run the script rather than changing this one.",
        "",
        "#include <wincompat/win_types.h>",
        "",
        "namespace wincompat {",
        "",
        "struct windows_high_bytes {",
        "  UINT code_page;",
        "  WCHAR units[128];",
        "};",
        "",
        "inline constexpr windows_high_bytes windows_pages[] = {",
    ]
    for page in PAGES:
        units = [tables[page][byte] for byte in range(0x80, 0x100)]
        out.append(f"    {{{page},")
        out.append("     {")
        for row in range(0, 128, 8):
            cells = ", ".join(f"0x{unit:04X}" for unit in units[row:row + 8])
            out.append(f"         {cells},  // {0x80 + row:02X}-{0x87 + row:02X}")
        out.append("     }},")
    out += ["};", "", "}  // namespace wincompat", ""]
    return "\n".join(out)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "platform/data/windows_mbtable.txt")
    header = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "platform/src/windows_high_bytes.h")
    with open(header, "w", encoding="ascii") as out:
        out.write(header_text(read_tables(data)))


if __name__ == "__main__":
    main()
