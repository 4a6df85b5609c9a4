#!/usr/bin/env python3
"""Runs edit commands on a sample drawing with `korvida-tool edit` and checks
from the dumps: undo gives back the live drawing (objects in drawing order with
their points), redo the one after, also for a start point set on a current
object that is not selected; a transform turns as asked; a start point
rotates a closed ring; a result outside the model range is refused and nothing
is written.

Usage: edit_tool_test.py KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys
import tempfile


def live(tool, path):
    out = subprocess.run([tool, "dump", path], check=True, capture_output=True, text=True).stdout
    pool, objects, order, section, last = {}, {}, [], None, -1
    for line in out.splitlines():
        if line.startswith("["):
            section = line.split("]")[0][1:]
            m = re.search(r"last_object_index (-?\d+)", line)
            if m:
                last = int(m.group(1))
            continue
        if section == "vector pool":
            m = re.match(r"\s+(\d+): (-?\d+) (-?\d+) (-?\d+) (-?\d+) -> (-?\d+)", line)
            if m:
                v = [int(g) for g in m.groups()]
                pool[v[0]] = (tuple(v[1:5]), v[5])
        elif section == "objects":
            m = re.match(r"\s+slot (\d+) \w+: number (\d+) chain (\d+)/(\d+) tool (\d+) .*kind (\d+) closed (\d+) "
                         r"selected (\d+) active (\d+)", line)
            if m:
                objects[int(m.group(1))] = [int(g) for g in m.groups()[1:]]
        elif section == "drawing order" and not order:
            order = [int(t) for t in line.split()]
    rows = []
    for slot in order[: last + 1]:
        number, head, count, *rest = objects[slot]
        points, at = [], head
        for _ in range(count):
            points.append(pool[at][0])
            at = pool[at][1]
        rows.append((slot, number, *rest, points))
    return rows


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
        commands = [
            ["delete"], ["cut"], ["paste", "1000", "2000"], ["tool", "9"], ["active", "0"], ["remove-lead-arcs"],
            ["close"], ["hole"], ["delete-nodes", "0"],
            ["transform", "100", "200", "0", "0", "30", "2", "-1", "0", "1"],
            ["reverse"], ["lead-in", "-20000", "60000"], ["lead-out", "50000", "70000"],
            ["lead-in", "-20000", "60000", "--no"], ["reference", "0", "4000", "8000"],
        ]
        # The start point needs a vertex of the current object (the last slot
        # selected): corner 3 of the closed polyline (slot 4) and of the
        # rectangle (slot 6), the end (2) and the start (-1) of a line (slot 3).
        picks = [(command, ["--select", select]) for command in commands for select in ("3", "0,3,5", "2,4")]
        picks += [(["start-point", "3"], ["--select", "4"]), (["start-point", "3"], ["--select", "0,4,6"]),
                  (["start-point", "2"], ["--select", "2,3"]), (["start-point", "-1"], ["--select", "3"])]
        # The current object need not be selected: a start point changes it
        # all the same, and undo and redo must put it back.
        unselected = [(["start-point", "3"], "4"), (["start-point", "3"], "6"), (["start-point", "2"], "3"),
                      (["reverse"], "4"), (["lead-in", "-20000", "60000"], "4"), (["lead-out", "50000", "70000"], "4")]
        picks += [(command, ["--select", select, "--current", current])
                  for command, current in unselected for select in ("none", "0,2")]
        for command, select in picks:
            after = live(tool, edit("a.fdt", *select, *command))
            undone = live(tool, edit("u.fdt", *select, *command, "--undo"))
            redone = live(tool, edit("r.fdt", *select, *command, "--undo", "--redo"))
            # The selected flags are set by --select, before the command.
            strip = lambda rows: [r[:5] + r[6:] for r in rows]
            assert strip(undone) == strip(before), (command, select)
            assert redone == after, (command, select)
            if command[0] == "start-point" and command[1] != "-1":
                assert after != before, (command, select)

        turned = {r[0]: r for r in live(tool, edit("t.fdt", "--select", "0", "transform", "0", "0", "0", "0", "90", "1",
                                                   "-1", "0", "0"))}
        # Slot 0 is the line (0, 0)-(40000, 20000): a quarter turn about the origin.
        assert turned[0][-1][1:] == [(1, 0, 0, 0), (2, -20000, 40000, 0)], turned[0]

        # A start point on the closed polyline's third corner: the ring begins
        # and ends there; its first point is no pick of its own.
        ring = {r[0]: r for r in live(tool, src)}[4][-1][1:]
        started = {r[0]: r for r in live(tool, edit("p.fdt", "--select", "4", "start-point", "3"))}[4][-1][1:]
        corners = [p[1:3] for p in ring]
        assert [p[1:3] for p in started] == corners[2:] + corners[1:3], (ring, started)
        edit("p.fdt", "--select", "4", "start-point", "1", ok=False)

        far = os.path.join(tmp, "far.fdt")
        edit("far.fdt", "--select", "0", "transform", "2147483000", "0", "0", "0", "0", "1", "-1", "0", "0", ok=False)
        assert not os.path.exists(far)
        edit("bad.fdt", "--select", "0", "frobnicate", ok=False)
    print("ok")


if __name__ == "__main__":
    main()
