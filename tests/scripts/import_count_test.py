#!/usr/bin/env python3
"""Checks `korvida-tool import FILE --count` against the drawing the same
reading prints in full: the object count and the sum of the path points
(entries after each object's header) agree, for every file format of the
fixtures, and nothing else is printed; a file the reader refuses is refused
the same way.

Usage: import_count_test.py KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
EXTENSIONS = (".dxf", ".plt", ".drl", ".exc", ".nc", ".ngc")


def run(tool, *args):
    return subprocess.run([tool, "import", *args], capture_output=True, text=True)


def main(tool):
    checked = 0
    for folder, _, names in sorted(os.walk(FIXTURES)):
        for name in sorted(names):
            if not name.endswith(EXTENSIONS):
                continue
            path = os.path.join(folder, name)
            full = run(tool, path)
            counted = run(tool, path, "--count")
            assert counted.returncode == full.returncode, (path, counted.returncode, full.returncode)
            assert counted.stderr == full.stderr, path
            if full.returncode != 0:
                continue
            objects = int(re.search(r"^objects (\d+)$", full.stdout, re.M).group(1))
            points = sum(int(n) - 1 for n in re.findall(r"^object .* entries (\d+) box", full.stdout, re.M))
            assert counted.stdout == f"objects {objects}\npoints {points}\n", (path, counted.stdout, objects, points)
            checked += objects > 0
    assert checked >= 10, checked  # the fixtures hold drawings of every format
    print("ok", checked)


if __name__ == "__main__":
    main(sys.argv[1])
