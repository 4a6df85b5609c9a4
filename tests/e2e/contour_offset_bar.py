#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, selects it by a click on its edge, opens the contour-offset
bar with the CAD toolbar's button "Kontur" and presses its OK; the drawing
then holds the rectangle and one contour 5 mm inside it, and the editor is
back in object selection. A click on the canvas while the bar is open
changes neither the selection nor the bar. The program answers its
developer lines (KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    contour_offset_bar.py KORVIDA KORVIDA_TOOL
"""
import sys

from e2e_driving import MM, CanvasRun, drawing_objects, xdotool
CONTOUR_BUTTON = 11
CONTOUR_MODE = 179
SELECT_MODE = 3


def main():
    with CanvasRun(sys.argv, "korvida-e2e-offset-") as run:
        ask, move, mode, place = run.ask, run.move, run.mode, run.screen_place

        # A rectangle of 20 x 15 mm from (100, 60) mm.
        if ask("drawtool 7") != "drawtool 138":
            run.fail("no rectangle tool")
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 4 * k, 60 + 3 * k)
        xdotool("mouseup", 1)
        if ask("objects") != "objects 1":
            run.fail("the rectangle was not drawn")

        # Object selection, a click on the left edge.
        if ask("cadbutton 1") != "cadbutton 3":
            run.fail("no object selection")
        move(103, 67)
        move(100, 67)
        xdotool("click", 1)
        if ask("selected") != "selected 0":
            run.fail(f"the rectangle is not selected: {ask('selected')}")

        # "Kontur" on the CAD toolbar opens the bar.
        xdotool("mousemove", *place(f"button {CONTOUR_BUTTON}"))
        xdotool("click", 1)
        if mode() != CONTOUR_MODE:
            run.fail(f"the contour-offset bar did not open: {ask('mode')}")
        # A press on the canvas is the bar's: it selects nothing.
        move(200, 200)
        xdotool("click", 1)
        if ask("selected") != "selected 0" or mode() != CONTOUR_MODE:
            run.fail(f"a canvas click changed the selection or the bar: {ask('selected')}")

        xdotool("mousemove", *place("where Command35"))
        xdotool("click", 1)
        if ask("objects") != "objects 2":
            run.fail(f"no contour made: {ask('objects')}")
        if mode() != SELECT_MODE:
            run.fail(f"the editor is not back in selection: {ask('mode')}")

        found = drawing_objects(run.tool, run.save("kontur.fdt"))
        if len(found) != 2:
            run.fail(f"two objects expected: {found}")
        def box(points):
            xs = [x for x, _ in points]
            ys = [y for _, y in points]
            return min(xs), min(ys), max(xs), max(ys)

        outer, inner = box(found[0][1]), box(found[1][1])
        print("rectangle and contour read back (mm):", [v / MM for v in outer], [v / MM for v in inner])
        want = (outer[0] + 5 * MM, outer[1] + 5 * MM, outer[2] - 5 * MM, outer[3] - 5 * MM)
        if any(abs(a - b) > 1 for a, b in zip(inner, want)):
            run.fail(f"contour {inner}; expected 5 mm inside the rectangle {outer}")

        run.end()
        print("the contour-offset bar's OK makes one contour inside the selected rectangle: ok")


if __name__ == "__main__":
    main()
