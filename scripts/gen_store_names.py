#!/usr/bin/env python3
"""Writes the headers that give the generated model code the store arrays by name.

The coefficient, update and variable arrays are held by number (src/generated/stores/
vaskstores.h); the generated code names them C00001..C00502, U00001..U00272 and
V00002..V00404. This script reads the groups of the three shape tables (coeftable.h,
updatetable.h, vartable.h) and writes one reference per array into coefnames.h,
updatenames.h and varnames.h.

Usage: gen_store_names.py [output folder]   (default: src/generated/stores beside this script)
"""
import pathlib
import re
import sys

STORES = pathlib.Path(__file__).resolve().parent.parent / "src" / "generated" / "stores"

GROUP = re.compile(r'\{\s*Element::(real|integer),\s*shape\([^)]*\),\s*((?:"[^"]*"\s*)+)\}', re.S)
STRING = re.compile(r'"([^"]*)"')

# (table header, group array, names header, namespace, letter, what the arrays hold, container per type)
KINDS = [
    ("coeftable.h", "kCoefficientGroups", "coefnames.h", "vask_c1", "C",
     "The coefficient arrays", {"real": "reals", "integer": "integers"}),
    ("updatetable.h", "kUpdateGroups", "updatenames.h", "vask_u1", "U",
     "The update arrays (the next step's values of the updated coefficients)", {"real": "arrays"}),
    ("vartable.h", "kVariableGroups", "varnames.h", "vask_v1", "V",
     "The variable arrays", {"real": "arrays"}),
]
ELEMENT = {"real": "float", "integer": "int32_t"}


def numbers(listing):
    """The numbers of a list such as "57, 59, 94-101"."""
    for item in listing.split(","):
        first, _, last = item.strip().partition("-")
        yield from range(int(first), int(last or first) + 1)


def groups(header, array):
    """(element type, numbers) of each group of the named array in the header."""
    text = (STORES / header).read_text()
    start = text.index(array)
    body = text[start:text.index("}};", start)]
    for match in GROUP.finditer(body):
        listing = "".join(STRING.findall(match.group(2)))
        yield match.group(1), list(numbers(listing))


def names_header(header, array, letter, namespace, what, containers):
    entries = sorted((k, kind) for kind, ks in groups(header, array) for k in ks)
    lines = [
        f"// {what} by the names the generated code uses: {letter} and the number in five",
        f"// digits. Written by scripts/gen_store_names.py from the groups of {header};",
        "// run it again after changing them.",
        "#pragma once",
        "",
        '#include "generated/stores/vaskstores.h"',
        "",
        f"namespace {namespace} {{",
        "// clang-format off",
    ]
    for k, kind in entries:
        lines.append(f"inline stores::StoreArray<{ELEMENT[kind]}>& {letter}{k:05d} = {containers[kind]}[{k}];")
    lines += ["// clang-format on", f"}}  // namespace {namespace}", ""]
    return "\n".join(lines)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else STORES
    for header, array, names, namespace, letter, what, containers in KINDS:
        (out / names).write_text(names_header(header, array, letter, namespace, what, containers))


if __name__ == "__main__":
    main()
