#!/usr/bin/env python3
"""`korvida-tool edit ... order auto` on an imported drawing of scattered lines
of two tools: the drawing order afterwards holds each tool's objects
where they stood, the sorted tool's in the nearest-neighbour chain computed
here from the dump's points, swap by swap over the whole drawing order as the
window's sort runs; undo gives the old order back; a tool without objects
and a wrong word are refused and write nothing.

Usage: edit_order_test.py KORVIDA_TOOL
"""
import os
import random
import subprocess
import sys
import tempfile

from edit_tool_test import live


def chain(rows, tool):
    """The sort as the window describes it, over the dump's rows."""
    w = list(rows)
    ends = lambda r: (r[7][-1][1], r[7][-1][2])
    starts = lambda r: (r[7][1][1], r[7][1][2])
    for j in range(len(w)):
        if w[j][2] != tool:
            continue
        best = 1e11
        for k in range(j + 1, len(w)):
            if w[k][2] == tool:
                (ex, ey), (sx, sy) = ends(w[j]), starts(w[k])
                d = ((sx - ex) ** 2 + (sy - ey) ** 2) ** 0.5
                if d < best:
                    best = d
                    w[k], w[j + 1] = w[j + 1], w[k]
    return [r[0] for r in w if r[2] == tool]


def main():
    tool = sys.argv[1]
    rng = random.Random(5)
    entities = []
    for i in range(30):
        x, y = rng.randint(0, 8) * 10, rng.randint(0, 8) * 10
        entities += ["0", "LINE", "8", "0", "10", str(x), "20", str(y), "11", str(x + 5), "21", str(y + 5)]
    with tempfile.TemporaryDirectory() as tmp:
        dxf, src = os.path.join(tmp, "l.dxf"), os.path.join(tmp, "l.fdt")
        with open(dxf, "w") as f:
            f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *entities, "0", "ENDSEC", "0", "EOF"]) + "\n")
        imported = os.path.join(tmp, "i.fdt")
        subprocess.run([tool, "import", dxf, "-o", imported], check=True, capture_output=True)
        # Every third line gets tool 2.
        subprocess.run([tool, "edit", imported, "-o", src, "--select", ",".join(str(s) for s in range(0, 30, 3)),
                        "tool", "2"], check=True, capture_output=True)
        before = live(tool, src)
        tools = sorted({r[2] for r in before})
        assert len(tools) == 2, tools

        def edit(out, *args):
            return subprocess.run([tool, "edit", src, "-o", os.path.join(tmp, out), "--select", "none", *args],
                                  capture_output=True, text=True)

        for sorted_tool, args in ((tools[0], ["order", "auto"]), (tools[1], ["order", "auto", str(tools[1])])):
            r = edit("o.fdt", *args)
            assert r.returncode == 0, r.stderr
            after = live(tool, os.path.join(tmp, "o.fdt"))
            assert [r[2] for r in after] == [r[2] for r in before], "objects changed places across tools"
            expected = iter(chain(before, sorted_tool))
            want = [next(expected) if r[2] == sorted_tool else r[0] for r in before]
            assert [r[0] for r in after] == want, (args, [r[0] for r in after], want)
            assert want != [r[0] for r in before], "the fixture leaves the order as it was"
            assert {r[0]: r[7] for r in after} == {r[0]: r[7] for r in before}, "points changed"

        r = edit("u.fdt", "order", "auto", "--undo")
        assert r.returncode == 0, r.stderr
        assert [r[0] for r in live(tool, os.path.join(tmp, "u.fdt"))] == [r[0] for r in before]

        unused = next(t for t in range(1, 11) if t not in tools)
        for args, code in ((["order", "auto", str(unused)], 1), (["order", "sideways"], 2), (["order", "auto", "11"], 2)):
            out = "refused_%d.fdt" % code
            r = edit(out, *args)
            assert r.returncode == code, (args, r.returncode, r.stderr)
            assert not os.path.exists(os.path.join(tmp, out)), args
    print("ok")


if __name__ == "__main__":
    main()
