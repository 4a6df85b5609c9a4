#!/usr/bin/env python3
"""`korvida-tool edit ... radius / chamfer`: on the sample's rectangle (slot
6, 0.2 x 0.15 mm) the corner nearest to the given point is rounded (the
corner point gone, the arc about the centre one radius inside both legs, a
plain contour of 95 vectors) or chamfered symmetrically ("Winkel 45", 7
vectors); undo gives the rectangle back; a radius past the neighbouring
points is refused with a message and the drawing unchanged; words that do
not read are refused.

Usage: edit_corner_tool_test.py KORVIDA_TOOL
"""
import math
import os
import subprocess
import sys
import tempfile

from edit_tool_test import live

RECT = 6


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "s.fdt")
        subprocess.run([tool, "sample", src, "4"], check=True)

        def edit(out, *args, code=0):
            r = subprocess.run([tool, "edit", src, "-o", os.path.join(tmp, out), *args], capture_output=True, text=True)
            assert r.returncode == code, (args, r.returncode, r.stderr)
            return os.path.join(tmp, out), r

        def rect(path):
            return next(r for r in live(tool, path) if r[0] == RECT)

        before = rect(src)
        assert before[3] == 7 and len(before[-1]) == 6, before

        # The corner (8000, 0), radius 0,02 mm = 800 units; the point asked
        # for lies nearer to it than to any other corner.
        out, _ = edit("r.fdt", "--select", str(RECT), "radius", "7000", "500", "0,02")
        after = rect(out)
        points = [(x, y) for _, x, y, _ in after[-1][1:]]
        assert after[3] == 0 and len(after[-1]) == 95, after[:7]
        assert (8000, 0) not in points
        arc = points[1:91]
        assert all(abs(math.hypot(x - 7200, y - 800) - 800) <= 1 for x, y in arc), arc
        assert arc[0] == (7200, 0), arc[0]

        undone = rect(edit("u.fdt", "--select", str(RECT), "radius", "7000", "500", "0,02", "--undo")[0])
        assert undone[3] == 7 and undone[-1] == before[-1]

        # A chamfer of 0 mm (whole millimetres) doubles the corner; the
        # symmetric angle of the right angle is 45.
        out, r = edit("c.fdt", "--select", str(RECT), "chamfer", "7000", "500", "0,4")
        assert r.stdout.strip() == "Winkel 45", r.stdout
        assert len(rect(out)[-1]) == 7

        _, r = edit("x.fdt", "--select", str(RECT), "radius", "7000", "500", "1", code=1)
        assert "Nachbarpunkt" in r.stderr, r.stderr
        for words in (["radius", "7000", "500"], ["radius", "x", "500", "1"], ["chamfer", "1", "2", "3", "4", "5"]):
            edit("bad.fdt", "--select", str(RECT), *words, code=2)
    print("ok")


if __name__ == "__main__":
    main()
