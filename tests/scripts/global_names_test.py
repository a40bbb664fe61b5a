#!/usr/bin/env python3
"""Builds the fixture tree tests/scripts/globalnames through scripts/global-names-compile as the
build does (one source by a path from the build folder, as ccache gives it, the others by
absolute paths) and runs scripts/global-names on what it recorded. The fixture has 4 places
in 3 files that use a marked name: two in one line, one in a header that both sources
include, and one in a source that includes the header by "..", beside the initialiser of a
marked name, which is no place of use."""
import os
import shutil
import subprocess
import sys
import tempfile

from scriptcheck import check

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
FIXTURE = os.path.join(HERE, "globalnames")
SOURCES = ["src/lib/first.cpp", "src/lib/second.cpp", "src/main.cpp"]
COUNT = "Places in src/ that reach a shared record by a global name: 4, in 3 files (ceiling {})\n"
BY_FILE = "      2 src/lib/first.cpp\n      1 src/lib/second.cpp\n      1 src/core/records.h\n"


def compile_source(root, source, relative=True):
    """Compiles one source of the tree through the launcher, from the build folder as the build
    does; returns the launcher's exit status and what it showed."""
    build = os.path.join(root, "build")
    folder = os.path.join(build, "CMakeFiles", "fixture.dir", os.path.dirname(source))
    os.makedirs(folder, exist_ok=True)
    path = os.path.relpath(os.path.join(root, source), build) if relative else os.path.join(root, source)
    command = [os.path.join(root, "scripts", "global-names-compile"), root, os.environ.get("CXX", "c++"),
               "-std=c++20", "-Wall", "-Wextra", "-DVASK_COUNT_GLOBAL_NAMES", "-I" + os.path.join(root, "src"),
               "-o", os.path.join(build, "CMakeFiles", "fixture.dir", source + ".o"), "-c", path]
    done = subprocess.run(command, cwd=build, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def guard(root):
    done = subprocess.run([os.path.join(root, "scripts", "global-names")], capture_output=True, text=True)
    return done.returncode, done.stdout


def set_ceiling(root, value):
    with open(os.path.join(root, "scripts", "global-names.ceiling"), "w") as file:
        file.write(f"{value}\n")


def main():
    ok = True
    with tempfile.TemporaryDirectory() as root:
        shutil.copytree(FIXTURE, root, dirs_exist_ok=True)
        for name in ["global-names", "global-names-compile"]:
            shutil.copy(os.path.join(SCRIPTS, name), os.path.join(root, "scripts", name))
        ok &= check("a source not built yet", guard(root),
                    (1, "".join(s + "\n" for s in SOURCES) +
                     "No record of the global names for 3 sources of src/ in build: build the program first\n"))
        for k, source in enumerate(SOURCES):
            # Only the uses of the marked names are recorded; the compiler shows nothing.
            ok &= check("compile " + source, compile_source(root, source, relative=k == 0), (0, ""))
        ok &= check("at the ceiling", guard(root), (0, COUNT.format(4)))
        set_ceiling(root, 3)
        ok &= check("above the ceiling", guard(root),
                    (1, COUNT.format(3) + BY_FILE +
                     "More than the ceiling: hand the new uses their records instead of the global names\n"))
        set_ceiling(root, 5)
        ok &= check("below the ceiling", guard(root),
                    (0, COUNT.format(5) + "Fewer than the ceiling: set scripts/global-names.ceiling to 4\n"))

        # Another warning shows with all the compiler said; a failed compile keeps no record.
        second = os.path.join(root, "src", "lib", "second.cpp")
        with open(second, "a") as file:
            file.write("int unused() { int idle = 0; return 1; }\n")
        status, shown = compile_source(root, "src/lib/second.cpp")
        ok &= check("another warning", (status, "unused variable" in shown, "a global name" in shown), (0, True, True))
        with open(second, "a") as file:
            file.write("int broken() { return records.missing; }\n")
        status, shown = compile_source(root, "src/lib/second.cpp")
        ok &= check("a compile error", (status != 0, "missing" in shown), (True, True))
        ok &= check("no record after the error", guard(root),
                    (1, "src/lib/second.cpp\n"
                        "No record of the global names for 1 sources of src/ in build: build the program first\n"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
