#!/usr/bin/env python3
"""Runs `korvida-tool edit … copies` on a sample drawing and checks from the
dumps: a 3 × 2 grid adds six copies column by column, the first centred on
the given point; a circle of four puts them right, below, left and above the
centre; undo gives the drawing back; ten million places, an end angle of
1E+20 and a negative spacing along a guide are refused at once and nothing is
written.

Usage: edit_copies_tool_test.py KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from edit_tool_test import live  # noqa: E402

MM = 40000


def centre(row):
    points = row[-1][1:]  # the header entry first
    xs = [p[1] for p in points]
    ys = [p[2] for p in points]
    return ((min(xs) + max(xs)) / 2 / MM, (min(ys) + max(ys)) / 2 / MM)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "s.fdt")
        subprocess.run([tool, "sample", src, "4"], check=True)
        before = live(tool, src)

        def edit(out, *args, ok=True):
            path = os.path.join(tmp, out)
            r = subprocess.run([tool, "edit", src, "-o", path, "--select", "3", *args], capture_output=True,
                               text=True, timeout=60)
            assert (r.returncode == 0) == ok, (args, r.stderr)
            assert ok or not os.path.exists(path), args
            return path

        grid = live(tool, edit("grid.fdt", "copies", "grid", "3", "2", "10", "20", "50", "50"))
        added = grid[len(before):]
        assert len(added) == 6, len(added)
        want = [(50, 50), (50, 70), (60, 50), (60, 70), (70, 50), (70, 70)]
        got = [centre(r) for r in added]
        assert all(abs(g[0] - w[0]) < 1e-4 and abs(g[1] - w[1]) < 1e-4 for g, w in zip(got, want)), got

        ring = live(tool, edit("ring.fdt", "copies", "circle", "4", "divide", "0", "360", "10", "0", "0"))
        got = [centre(r) for r in ring[len(before):]]
        want = [(10, 0), (0, -10), (-10, 0), (0, 10)]
        assert all(abs(g[0] - w[0]) < 1e-4 and abs(g[1] - w[1]) < 1e-4 for g, w in zip(got, want)), got

        undone = live(tool, edit("undo.fdt", "copies", "grid", "3", "2", "10", "20", "50", "50", "--undo"))
        # The selection the command started from comes back with the drawing.
        def unselected(rows):
            return [r[:5] + r[6:] for r in rows]
        assert unselected(undone) == unselected(before)

        edit("many.fdt", "copies", "grid", "10000000", "1", "1", "1", "0", "0", ok=False)
        edit("far.fdt", "copies", "circle", "4", "90", "0", "1E+20", "10", "0", "0", ok=False)
        edit("back.fdt", "copies", "guide", "0", "3", "-5", ok=False)
    print("ok")


if __name__ == "__main__":
    main()
