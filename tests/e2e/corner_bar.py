#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, opens the corner bar with the CAD toolbar's button
"Radius / Fase", types the radius 2 into "Radius", picks the rectangle's
lower right corner by a click on the canvas and presses OK. The bar stays
open for the next corner until a right click on the canvas closes it. The
saved drawing, read back with korvida-tool dump, holds one contour (kind 0)
whose corner point is gone: in its place an arc of one-degree points 2 mm
about the centre 2 mm inside both legs. The program answers its developer
lines (KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    corner_bar.py KORVIDA KORVIDA_TOOL
"""
import math
import sys

from e2e_driving import MM, CanvasRun, drawing_objects, xdotool
CORNER_BUTTON = 6
CORNER_MODE = 176
SELECT_MODE = 3


def main():
    with CanvasRun(sys.argv, "korvida-e2e-corner-") as run:
        ask, move, mode, place = run.ask, run.move, run.mode, run.screen_place

        def at_units(x, y):
            return run.at(x / MM, y / MM)

        def save(name):
            return drawing_objects(run.tool, run.save(name))

        # A rectangle of 40 x 30 mm from (100, 60) mm.
        if ask("drawtool 7") != "drawtool 138":
            run.fail("no rectangle tool")
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 8 * k, 60 + 6 * k)
        xdotool("mouseup", 1)
        if ask("objects") != "objects 1":
            run.fail("the rectangle was not drawn")
        before = save("rechteck.fdt")
        points = before[0][1]
        xs, ys = [x for x, _ in points], [y for _, y in points]
        corner = (max(xs), min(ys))
        if corner not in points:
            run.fail(f"no lower right corner in {points}")

        # "Radius / Fase" on the CAD toolbar opens the bar.
        xdotool("mousemove", *place(f"button {CORNER_BUTTON}"))
        xdotool("click", 1)
        if mode() != CORNER_MODE:
            run.fail(f"the corner bar did not open: {ask('mode')}")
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
            run.fail(f"the bar did not stay open after OK: {ask('mode')}")
        if ask("objects") != "objects 1":
            run.fail(f"one object expected: {ask('objects')}")

        # A right click on the canvas closes the bar.
        move(60, 100)
        xdotool("click", 3)
        if mode() != SELECT_MODE:
            run.fail(f"the right click did not close the bar: {ask('mode')}")

        after = save("gerundet.fdt")
        if len(after) != 1:
            run.fail(f"one object expected: {after}")
        kind, rounded = after[0]
        print("rounded path read back:", len(rounded), "points, kind", kind)
        if kind != 0:
            run.fail(f"the rounded rectangle is kind {kind}, not a contour")
        if corner in rounded:
            run.fail("the corner point is still in the path")
        centre = (corner[0] - 2 * MM, corner[1] + 2 * MM)
        arc = [p for p in rounded if p not in points]
        if not 89 <= len(arc) <= 92:
            run.fail(f"an arc of about 90 points expected, {len(arc)} new points")
        for x, y in arc:
            if abs(math.hypot(x - centre[0], y - centre[1]) - 2 * MM) > 2:
                run.fail(f"arc point {(x, y)} is not 2 mm from {centre}")
        run.end()
        print("a corner picked through the corner bar is rounded by OK: ok")


if __name__ == "__main__":
    main()
