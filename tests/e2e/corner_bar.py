#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, opens the corner bar with the CAD toolbar's button
"Radius / Fase", types the radius 2 into "Radius", picks the rectangle's
lower right corner by a click on the canvas and presses OK. The bar stays
open for the next corner until a right click on the canvas closes it. The
saved drawing, read back with korvida-tool dump, holds one contour (kind 0)
whose corner point is gone: in its place an arc of one-degree points 2 mm
about the centre 2 mm inside both legs. The program answers its developer
lines (KORVIDA_DEV_CONTROL). Runs under xvfb-run.

    corner_bar.py KORVIDA KORVIDA_TOOL
"""
import math
import os
import subprocess
import sys
import tempfile
import time

from drawing_tools import drawing_objects
from e2e_driving import ask, fail, start_program, xdotool

MM = 40000  # model units per millimetre
CORNER_BUTTON = 6
CORNER_MODE = 176
SELECT_MODE = 3


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = tempfile.mkdtemp(prefix="korvida-e2e-corner-")
    program, err = start_program(korvida, work)
    try:
        end = time.monotonic() + 30
        answer = None
        while time.monotonic() < end and not (answer or "").startswith("canvas "):
            time.sleep(0.3)
            answer = ask(program, "canvas")
        if not (answer or "").startswith("canvas "):
            fail(f"the program did not answer: {answer!r}", err)
        if ask(program, "new") != "new ok":
            fail("no new drawing", err)

        def at_units(x, y):
            fields = (ask(program, f"at {x} {y}") or "").split()
            if len(fields) != 3:
                fail(f"no screen point for {x} {y}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def move(x_mm, y_mm):
            xdotool("mousemove", *at_units(round(x_mm * MM), round(y_mm * MM)))

        def mode():
            return int((ask(program, "mode") or "mode -1").split()[1])

        def place(line):
            end = time.monotonic() + 30
            where = ask(program, line)
            while time.monotonic() < end and (where is None or where.endswith(" none")):
                time.sleep(0.1)
                where = ask(program, line)
            if where is None or where.endswith(" none"):
                fail(f"no screen place for {line}; {ask(program, 'mode')}", err)
            return where.split()[1:]

        def save(name):
            path = os.path.join(work, name)
            if ask(program, f"save {path}") != "save ok":
                fail("the drawing was not saved", err)
            return drawing_objects(tool, path)

        # A rectangle of 40 x 30 mm from (100, 60) mm.
        if ask(program, "drawtool 7") != "drawtool 138":
            fail("no rectangle tool", err)
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 8 * k, 60 + 6 * k)
        xdotool("mouseup", 1)
        if ask(program, "objects") != "objects 1":
            fail("the rectangle was not drawn", err)
        before = save("rechteck.fdt")
        points = before[0][1]
        xs, ys = [x for x, _ in points], [y for _, y in points]
        corner = (max(xs), min(ys))
        if corner not in points:
            fail(f"no lower right corner in {points}", err)

        # "Radius / Fase" on the CAD toolbar opens the bar.
        xdotool("mousemove", *place(f"button {CORNER_BUTTON}"))
        xdotool("click", 1)
        if mode() != CORNER_MODE:
            fail(f"the corner bar did not open: {ask(program, 'mode')}", err)
        xdotool("mousemove", *place("where Text44"))
        xdotool("click", 1)
        xdotool("key", "End", "shift+Home")
        xdotool("type", "2")

        # The corner picked by a click on it, then OK.
        xdotool("mousemove", *at_units(*corner))
        xdotool("click", 1)
        xdotool("mousemove", *place("where Command29"))
        xdotool("click", 1)
        if mode() != CORNER_MODE:
            fail(f"the bar did not stay open after OK: {ask(program, 'mode')}", err)
        if ask(program, "objects") != "objects 1":
            fail(f"one object expected: {ask(program, 'objects')}", err)

        # A right click on the canvas closes the bar.
        move(60, 100)
        xdotool("click", 3)
        if mode() != SELECT_MODE:
            fail(f"the right click did not close the bar: {ask(program, 'mode')}", err)

        after = save("gerundet.fdt")
        if len(after) != 1:
            fail(f"one object expected: {after}", err)
        kind, rounded = after[0]
        print("rounded path read back:", len(rounded), "points, kind", kind)
        if kind != 0:
            fail(f"the rounded rectangle is kind {kind}, not a contour", err)
        if corner in rounded:
            fail("the corner point is still in the path", err)
        centre = (corner[0] - 2 * MM, corner[1] + 2 * MM)
        arc = [p for p in rounded if p not in points]
        if not 89 <= len(arc) <= 92:
            fail(f"an arc of about 90 points expected, {len(arc)} new points", err)
        for x, y in arc:
            if abs(math.hypot(x - centre[0], y - centre[1]) - 2 * MM) > 2:
                fail(f"arc point {(x, y)} is not 2 mm from {centre}", err)
        program.terminate()
        program.wait(timeout=20)
        print("a corner picked through the corner bar is rounded by OK: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
