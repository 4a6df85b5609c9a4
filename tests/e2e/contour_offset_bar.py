#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, selects it by a click on its edge, opens the contour-offset
bar with the CAD toolbar's button "Kontur" and presses its OK; the drawing
then holds the rectangle and one contour 5 mm inside it, and the editor is
back in object selection. A click on the canvas while the bar is open
changes neither the selection nor the bar. The program answers its
developer lines (KORVIDA_DEV_CONTROL). Runs under xvfb-run.

    contour_offset_bar.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile
import time

from drawing_tools import drawing_objects
from e2e_driving import ask, fail, start_program, xdotool

MM = 40000  # model units per millimetre
CONTOUR_BUTTON = 11
CONTOUR_MODE = 179
SELECT_MODE = 3


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = tempfile.mkdtemp(prefix="korvida-e2e-offset-")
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

        def at(x_mm, y_mm):
            fields = (ask(program, f"at {round(x_mm * MM)} {round(y_mm * MM)}") or "").split()
            if len(fields) != 3:
                fail(f"no screen point for {x_mm} {y_mm}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def move(x_mm, y_mm):
            xdotool("mousemove", *at(x_mm, y_mm))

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

        # A rectangle of 20 x 15 mm from (100, 60) mm.
        if ask(program, "drawtool 7") != "drawtool 138":
            fail("no rectangle tool", err)
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 4 * k, 60 + 3 * k)
        xdotool("mouseup", 1)
        if ask(program, "objects") != "objects 1":
            fail("the rectangle was not drawn", err)

        # Object selection, a click on the left edge.
        if ask(program, "cadbutton 1") != "cadbutton 3":
            fail("no object selection", err)
        move(103, 67)
        move(100, 67)
        xdotool("click", 1)
        if ask(program, "selected") != "selected 0":
            fail(f"the rectangle is not selected: {ask(program, 'selected')}", err)

        # "Kontur" on the CAD toolbar opens the bar.
        xdotool("mousemove", *place(f"button {CONTOUR_BUTTON}"))
        xdotool("click", 1)
        if mode() != CONTOUR_MODE:
            fail(f"the contour-offset bar did not open: {ask(program, 'mode')}", err)
        # A press on the canvas is the bar's: it selects nothing.
        move(200, 200)
        xdotool("click", 1)
        if ask(program, "selected") != "selected 0" or mode() != CONTOUR_MODE:
            fail(f"a canvas click changed the selection or the bar: {ask(program, 'selected')}", err)

        xdotool("mousemove", *place("where Command35"))
        xdotool("click", 1)
        if ask(program, "objects") != "objects 2":
            fail(f"no contour made: {ask(program, 'objects')}", err)
        if mode() != SELECT_MODE:
            fail(f"the editor is not back in selection: {ask(program, 'mode')}", err)

        saved = os.path.join(work, "kontur.fdt")
        if ask(program, f"save {saved}") != "save ok":
            fail("the drawing was not saved", err)
        found = drawing_objects(tool, saved)
        if len(found) != 2:
            fail(f"two objects expected: {found}", err)
        def box(points):
            xs = [x for x, _ in points]
            ys = [y for _, y in points]
            return min(xs), min(ys), max(xs), max(ys)

        outer, inner = box(found[0][1]), box(found[1][1])
        print("rectangle and contour read back (mm):", [v / MM for v in outer], [v / MM for v in inner])
        want = (outer[0] + 5 * MM, outer[1] + 5 * MM, outer[2] - 5 * MM, outer[3] - 5 * MM)
        if any(abs(a - b) > 1 for a, b in zip(inner, want)):
            fail(f"contour {inner}; expected 5 mm inside the rectangle {outer}", err)

        program.terminate()
        program.wait(timeout=20)
        print("the contour-offset bar's OK makes one contour inside the selected rectangle: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
