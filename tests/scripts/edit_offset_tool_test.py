#!/usr/bin/env python3
"""`korvida-tool edit ... offset`: three outside rings of the sample's closed
polyline come after every object, closed, with the chosen tool, unselected,
each chain opening with the header naming that tool; undo gives the drawing
back and redo the rings; 0 steps make nothing; a selected drill hole is
passed over and the object after it still gets its ring; words that do not
read are refused.

Usage: edit_offset_tool_test.py KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile

from edit_tool_test import live


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "s.fdt")
        subprocess.run([tool, "sample", src, "4"], check=True)

        def edit(out, *args, ok=True):
            r = subprocess.run([tool, "edit", src, "-o", os.path.join(tmp, out), *args], capture_output=True, text=True)
            assert (r.returncode == 0) == ok, (args, r.stderr)
            return os.path.join(tmp, out)

        before = live(tool, src)
        closed = [r[0] for r in before if r[4] == 255 and r[3] != 1]
        assert closed, before
        ring = closed[0]
        rings = live(tool, edit("a.fdt", "--select", str(ring), "offset", "outside", "3", "5", "--tool", "6"))
        assert len(rings) == len(before) + 3, rings
        assert [r[0] for r in rings[: len(before)]] == [r[0] for r in before]
        widths = []
        for slot, number, tool_no, kind, closed_flag, selected, active, points in rings[len(before):]:
            assert (tool_no, kind, closed_flag, selected, active) == (6, 0, 255, 0, 255), rings
            assert points[0] == (4, 6, 0, 0), points[0]
            xs = [p[1] for p in points[1:]]
            widths.append(max(xs) - min(xs))
        # 5, 10 and 15 mm outside: each ring 10 mm wider than the one before.
        assert all(abs(b - a - 400000) <= 4 for a, b in zip(widths, widths[1:])), widths

        undone = live(tool, edit("u.fdt", "--select", str(ring), "offset", "outside", "3", "5", "--undo"))
        strip = lambda rows: [r[:5] + r[6:] for r in rows]
        assert strip(undone) == strip(before)
        redone = live(tool, edit("r.fdt", "--select", str(ring), "offset", "outside", "3", "5", "--tool", "6",
                                 "--undo", "--redo"))
        assert redone == rings

        assert len(live(tool, edit("z.fdt", "--select", str(ring), "offset", "inside", "0", "5"))) == len(before)

        # A drill hole at the ring's centre, then a copy of the ring after it.
        holed = edit("h.fdt", "--select", str(ring), "hole")
        subprocess.run([tool, "edit", holed, "-o", src, "--select", str(ring), "paste", "400000", "0"], check=True)
        order = [r[0] for r in live(tool, src)]
        hole, copy = order[-2], order[-1]
        assert {r[0]: r[3] for r in live(tool, src)}[hole] == 1
        after_hole = live(tool, edit("d.fdt", "--select", f"{hole},{copy}", "offset", "outside", "1", "2,5"))
        assert len(after_hole) == len(order) + 1, after_hole
        assert after_hole[-1][2:4] == (1, 0), after_hole[-1]

        for words in (["sideways", "1", "5"], ["outside", "x", "5"], ["outside", "1", "5", "--tool", "11"]):
            edit("bad.fdt", "--select", str(ring), "offset", *words, ok=False)
    print("ok")


if __name__ == "__main__":
    main()
