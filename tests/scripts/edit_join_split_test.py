#!/usr/bin/env python3
"""Joins and splits with `korvida-tool edit` on drawings read from small HPGL
files (40 plotter units a millimetre): a line split where another crosses it
gives two pieces meeting at the crossing, joining them gives the line back,
a polyline split at its nodes 2 and 4 gives two pieces (no one-point piece),
and --undo gives back the drawing before.

Usage: edit_join_split_test.py KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from edit_tool_test import live  # noqa: E402


def points(rows):
    return [[(x, y) for (_code, x, y, _z) in row[-1][1:]] for row in rows]


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        def drawing(name, hpgl):
            plt, fdt = os.path.join(tmp, name + ".plt"), os.path.join(tmp, name + ".fdt")
            with open(plt, "w") as f:
                f.write(hpgl)
            subprocess.run([tool, "import", plt, "-o", fdt], check=True, capture_output=True)
            return fdt

        def edit(src, out, *args):
            r = subprocess.run([tool, "edit", src, "-o", os.path.join(tmp, out), *args],
                               capture_output=True, text=True)
            assert r.returncode == 0, (args, r.stderr)
            return os.path.join(tmp, out), r.stdout.strip()

        mm = 40000
        cross = drawing("cross", "IN;PU0,0;PD400,0;PU200,-100;PD200,100;\n")
        split, said = edit(cross, "split.fdt", "--select", "0", "split")
        assert said == "2 pieces", said
        assert points(live(tool, split)) == [
            [(5 * mm, -2.5 * mm), (5 * mm, 2.5 * mm)],
            [(0, 0), (5 * mm, 0)],
            [(5 * mm, 0), (10 * mm, 0)],
        ], points(live(tool, split))
        undone, _ = edit(cross, "undone.fdt", "--select", "0", "split", "--undo")
        assert points(live(tool, undone)) == points(live(tool, cross))

        joined, _ = edit(split, "joined.fdt", "--select", "2,3", "join")
        assert points(live(tool, joined))[1] == [(0, 0), (5 * mm, 0), (10 * mm, 0)], points(live(tool, joined))

        poly = drawing("poly", "IN;PU0,0;PD100,0,200,50,300,0,400,0;\n")
        nodes, said = edit(poly, "nodes.fdt", "--select", "0", "split", "--nodes", "2,4")
        assert said == "2 pieces", said
        assert points(live(tool, nodes)) == [
            [(0, 0), (2.5 * mm, 0), (5 * mm, 1.25 * mm)],
            [(5 * mm, 1.25 * mm), (7.5 * mm, 0), (10 * mm, 0)],
        ], points(live(tool, nodes))
        # Without a current object nothing changes.
        same, said = edit(poly, "same.fdt", "--select", "none", "split", "--nodes", "2")
        assert said == "nothing to split" and live(tool, same) == live(tool, poly)
    print("ok")


if __name__ == "__main__":
    main()
