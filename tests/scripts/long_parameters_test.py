#!/usr/bin/env python3
"""Runs scripts/long-parameters on the fixture tree tests/scripts/longparams, whose counts were
checked against clang's AST: templates with commas, defaults with brackets, function types,
declarations beside definitions, static names in two files, label blocks present and missing."""
import os
import shutil
import subprocess
import sys
import tempfile

from scriptcheck import check

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "long-parameters")
FIXTURE = os.path.join(HERE, "longparams")

LIST = """Function definitions in src/ with more than 10 parameters: 5
Largest: 12 (labelledInHeader)
  12  labelledInHeader  src/lib/tricky.cpp:9
  11  (anonymous)::tricky  src/lib/tricky.cpp:23
  11  outer::Holder::Holder  src/lib/tricky.h:18
  11  unlabelled  src/lib/other.cpp:2
  11  unlabelled  src/lib/tricky.cpp:37
"""
UNLABELLED = """Functions over the limit whose parameters are not all labelled: 3
  (anonymous)::tricky  src/lib/tricky.cpp:23  unlabelled: unnamedToo
  unlabelled  src/lib/other.cpp:2  unlabelled: a, b, c, d, e, f, g, h, i, j, k
  unlabelled  src/lib/tricky.cpp:37  unlabelled: k
Label them in the comment block directly above a declaration: \
// Read: ... Written: ... Read and written: ... Work space: ...
"""


def run(root, *options):
    done = subprocess.run([sys.executable, SCRIPT, "--root", root, *options], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    ok = check("count", run(FIXTURE), (0, LIST))
    ok &= check("over 11", run(FIXTURE, "--over", "11"),
                (0, "Function definitions in src/ with more than 11 parameters: 1\n"
                    "Largest: 12 (labelledInHeader)\n  12  labelledInHeader  src/lib/tricky.cpp:9\n"))
    ok &= check("guard above the ceiling", run(FIXTURE, "--guard"),
                (1, LIST + UNLABELLED + "More than the ceiling (4): shorten the new long parameter lists\n"))
    with tempfile.TemporaryDirectory() as root:
        shutil.copytree(FIXTURE, root, dirs_exist_ok=True)
        with open(os.path.join(root, "scripts", "long-parameters.ceiling"), "w") as file:
            file.write("6\n")
        ok &= check("guard below the ceiling", run(root, "--guard"),
                    (1, LIST + UNLABELLED + "Fewer than the ceiling (6): lower the ceiling to 5 "
                                            "in scripts/long-parameters.ceiling\n"))
        os.remove(os.path.join(root, "src", "lib", "other.cpp"))
        with open(os.path.join(root, "src", "lib", "tricky.cpp")) as file:
            text = file.read()
        text = text.replace("Written: f, g, h, i.", "Written: f, g, h, i, k.")
        text = text.replace("quote, more.", "quote, more, unnamedToo.")
        with open(os.path.join(root, "src", "lib", "tricky.cpp"), "w") as file:
            file.write(text)
        with open(os.path.join(root, "scripts", "long-parameters.ceiling"), "w") as file:
            file.write("4\n")
        ok &= check("guard passing", run(root, "--guard"), (0, LIST.replace(": 5", ": 4").replace(
            "  11  unlabelled  src/lib/other.cpp:2\n", "")))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
