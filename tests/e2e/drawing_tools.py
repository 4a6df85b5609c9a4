#!/usr/bin/env python3
"""End to end: the program on a virtual X display draws a line, a polyline, a
rectangle, a drill hole and a circle by real mouse events (xdotool), saves
the drawing and reads it back with the developer tool: the objects have
their kinds and, within two pixels, the points the clicks meant.
"Rückgängig" from the right button's popup menu five times empties the
drawing again. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    drawing_tools.py KORVIDA KORVIDA_TOOL
"""
import math
import sys
import time

from e2e_driving import MM, CanvasRun, drawing_objects, popup_entry, xdotool


def main():
    with CanvasRun(sys.argv, "korvida-e2e-draw-") as run:
        ask, at, move, click = run.ask, run.at, run.move, run.click

        # Model units per screen pixel, for the tolerance of two pixels.
        (x0, _), (x1, _) = at(20, 20), at(120, 20)
        per_pixel = 100 * MM / abs(x1 - x0)
        tolerance = 2 * per_pixel

        def choose(k, mode):
            got = ask(f"drawtool {k}")
            if got != f"drawtool {mode}":
                run.fail(f"tool {k}: {got!r}")

        # A line by click and click, from (20, 20) to (80, 30) mm.
        choose(5, 132)
        click(20, 20)
        move(50, 25)
        click(80, 30)
        # A polyline by three left clicks, ended by a right click.
        choose(6, 150)
        click(20, 60)
        click(50, 80)
        click(80, 60)
        move(90, 70)
        xdotool("click", 3)
        # A rectangle by press, drag and release from (100, 20) to (150, 50) mm.
        choose(7, 138)
        move(100, 20)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 10 * k, 20 + 6 * k)
        xdotool("mouseup", 1)
        # A drill hole pressed at (120, 70), dragged to (130, 80) mm.
        choose(8, 155)
        move(120, 70)
        xdotool("mousedown", 1)
        move(125, 75)
        move(130, 80)
        xdotool("mouseup", 1)
        # A circle about (60, 120) mm through (75, 120) mm.
        choose(1, 100)
        click(60, 120)
        move(70, 120)
        click(75, 120)

        objects = ask("objects")
        if objects != "objects 5":
            run.fail(f"five objects expected: {objects!r}; {ask('mode')}")
        saved = run.save("gezeichnet.fdt")

        expected = [
            (4, [(20, 20), (80, 30)]),
            (5, [(20, 60), (50, 80), (80, 60)]),
            (7, [(100, 20), (150, 20), (150, 50), (100, 50), (100, 20)]),
            (1, [(130, 80)]),
        ]
        found = drawing_objects(run.tool, saved)
        print("objects read back (kind, first points in mm):",
              [(k, [(round(x / MM, 2), round(y / MM, 2)) for x, y in p[:3]]) for k, p in found])
        if [k for k, _ in found] != [4, 5, 7, 1, 3]:
            run.fail(f"kinds {[k for k, _ in found]}")
        for (kind, want), (_, got) in zip(expected, found):
            got = got[:len(want)]
            if len(got) != len(want) or any(
                    abs(gx - wx * MM) > tolerance or abs(gy - wy * MM) > tolerance
                    for (gx, gy), (wx, wy) in zip(got, want)):
                run.fail(f"kind {kind}: points {got}, meant {[(x * MM, y * MM) for x, y in want]} "
                     f"within {tolerance:.0f}")
        # The circle: its chain runs round the centre at the radius.
        circle = found[4][1]
        for x, y in circle:
            r = math.hypot(x - 60 * MM, y - 120 * MM)
            if abs(r - 15 * MM) > 2 * tolerance:
                run.fail(f"circle point {(x, y)} at {r:.0f} from the centre, meant {15 * MM}")

        # "Rückgängig", the popup's first entry, five times in object selection.
        if ask("cadbutton 1") != "cadbutton 3":
            run.fail("no object selection")
        for step in range(5):
            move(180, 100)
            xdotool("mousedown", 3)
            popup_entry(run.program, "Rückgängig", run.err)
            end = time.monotonic() + 30
            while time.monotonic() < end and ask("objects") != f"objects {4 - step}":
                time.sleep(0.1)
        end = time.monotonic() + 10
        objects = None
        while time.monotonic() < end and objects != "objects 0":
            time.sleep(0.2)
            objects = ask("objects")
        if objects != "objects 0":
            run.fail(f"five times Rückgängig left {objects!r}")

        run.end()
        print("line, polyline, rectangle, drill hole and circle by real mouse events, saved and undone: ok")


if __name__ == "__main__":
    main()
