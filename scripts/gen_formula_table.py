#!/usr/bin/env python3
"""Writes tests/support/vaskformulas.inc: the steps of the read-and-formula drivers m00002
to m00013 as their own tables give them, one row per step, for the test model's
description. Run it again after changing a driver's table; the generated tests compare
the rows with the drivers' calls."""
import glob
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STEP = re.compile(
    r'(firstStepOnly\()?\{(s\d{5}), (\d+), "([^"]+)", \{([\d, ]*)\}(, true)?\}'
    r'|(kStatement)|(kSetStatement)|subsetStatement\((\d+), (\d+)\)|allocation\((\d+)\)'
    r'|zeroDivideStatement\(([\d.]+)f\)')
NAMESPACE = {"opening": "opening", "firstgroup": "firstgroup", "secondgroup": "secondgroup", "groupend": "groupend"}


def rows(driver):
    [path] = glob.glob(os.path.join(ROOT, "src/generated/*/m%05d.cpp" % driver))
    folder = os.path.basename(os.path.dirname(path))
    text = open(path).read()
    table = text[text.index("kSteps"):]
    out = []
    for m in STEP.finditer(table[:table.index(";")]):
        first, proc, group, name, coefs, zd, stmt, setst, ss, small, alloc, zdv = m.groups()
        if proc:
            out.append('    {%d, Step::formula, %s::%s, %s, "%s", {%s}, %s, %s},' % (
                driver, NAMESPACE[folder], proc, group, name, coefs,
                "true" if zd else "false", "true" if first else "false"))
        elif stmt:
            out.append("    {%d, Step::statement}," % driver)
        elif setst:
            out.append("    {%d, Step::set}," % driver)
        elif ss:
            out.append("    {%d, Step::subset, nullptr, 0, \"\", {}, false, false, %s}," % (driver, ss))
        elif alloc:
            out.append("    {%d, Step::allocation, nullptr, 0, \"\", {}, false, false, %s}," % (driver, alloc))
        else:
            out.append("    {%d, Step::zerodivide, nullptr, 0, \"\", {}, false, false, 0, %sf}," % (driver, zdv))
    return out


def main():
    lines = ["// Written by scripts/gen_formula_table.py from the tables of the drivers m00002 to m00013.",
             "// clang-format off"]
    for d in range(2, 14):
        lines += rows(d)
    lines.append("// clang-format on")
    target = os.path.join(ROOT, "tests/support/vaskformulas.inc")
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
