#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a circle of radius
20 mm by real mouse clicks, selects it by a click on its rim, opens
"Spirale" from the menu "Bearbeiten" and presses the bar's OK: the saved
drawing, read back with the developer tool, holds the circle and a spiral
(kind 0) from its centre that ends just inside the radius less 0,5 mm. Then a line from
(100, 60) to (130, 100) mm is drawn, and measuring ("Messen", CAD button 16)
by two clicks on its ends shows the distance of the ends the clicks snap
to, "Abstand: ", "  dx: " and "  dy: " in millimetres (the developer line
"measure"), as the saved line holds them. Runs under xvfb-run.

    spiral_and_measuring.py KORVIDA KORVIDA_TOOL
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


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = tempfile.mkdtemp(prefix="korvida-e2e-spiral-")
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

        def click(x_mm, y_mm):
            move(x_mm + 3, y_mm + 3)
            move(x_mm, y_mm)
            xdotool("click", 1)

        def place(name):
            end = time.monotonic() + 30
            where = ask(program, f"where {name}")
            while time.monotonic() < end and where in (None, "where none"):
                time.sleep(0.1)
                where = ask(program, f"where {name}")
            if where in (None, "where none"):
                fail(f"no control or entry {name!r}; {ask(program, 'mode')}", err)
            return where.split()[1:]

        def click_on(name):
            xdotool("mousemove", *place(name))
            xdotool("click", 1)

        # The circle tool: centre (60, 60) mm, through (80, 60) mm.
        got = ask(program, "drawtool 1")
        if not (got or "").startswith("drawtool "):
            fail(f"no circle tool: {got!r}", err)
        click(60, 60)
        move(70, 60)
        click(80, 60)
        if ask(program, "objects") != "objects 1":
            fail("the circle was not drawn", err)

        # Object selection, a click on the rim: the circle's bar opens.
        if ask(program, "cadbutton 1") != "cadbutton 3":
            fail("no object selection", err)
        click(60, 80)
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the circle", err)
        place("Text26")  # the circle bar's diameter field is shown

        click_on("Bearbeiten")
        click_on("Spirale")
        click_on("Command31")
        end = time.monotonic() + 30
        objects = ask(program, "objects")
        while time.monotonic() < end and objects != "objects 2":
            time.sleep(0.1)
            objects = ask(program, "objects")
        if objects != "objects 2":
            fail(f"no spiral: {objects!r}", err)
        place("Text26")  # the circle's bar is shown again

        saved = os.path.join(work, "spirale.fdt")
        if ask(program, f"save {saved}") != "save ok":
            fail("the drawing was not saved", err)
        found = drawing_objects(tool, saved)
        if [k for k, _ in found] != [3, 0]:
            fail(f"a circle and a spiral expected: {[k for k, _ in found]}", err)
        # The clicks land on whole pixels: the circle is where they put it.
        spiral = found[1][1]
        cx, cy = spiral[0]
        radius = max(math.hypot(x - cx, y - cy) for x, y in found[0][1])
        end_radius = math.hypot(spiral[-1][0] - cx, spiral[-1][1] - cy)
        print(f"spiral of {len(spiral)} points from ({cx / MM}, {cy / MM}) mm to radius {end_radius / MM:.4f} mm "
              f"in a circle of radius {radius / MM:.4f} mm")
        if abs(cx - 60 * MM) > MM or abs(cy - 60 * MM) > MM or \
                not radius - 0.6 * MM < end_radius < radius - 0.5 * MM:
            fail("the spiral does not fill the circle to just inside its radius less 0,5 mm", err)

        # A line whose ends the measurement snaps to.
        got = ask(program, "drawtool 5")
        if not (got or "").startswith("drawtool "):
            fail(f"no line tool: {got!r}", err)
        # Its ends lie well apart on the screen (a millimetre is under a pixel
        # here): a second click within a few pixels and the double-click time
        # would be a double click, which ends no line.
        click(100, 60)
        move(110, 75)
        click(130, 100)
        if ask(program, "objects") != "objects 3":
            fail("the line was not drawn", err)

        button = (ask(program, "button 16") or "").split()
        if len(button) != 3 or button[1] == "none":
            fail(f"no measuring button: {button}", err)
        xdotool("mousemove", button[1], button[2])
        xdotool("click", 1)
        if not (ask(program, "measure") or "").startswith("measure 168"):
            fail(f"measuring did not start: {ask(program, 'measure')!r}", err)
        click(100, 60)
        move(110, 75)
        click(130, 100)
        shown = (ask(program, "measure") or "").split("|")
        print("measured:", shown)
        # The clicks snapped to the line's ends: the read-out measures them.
        saved = os.path.join(work, "linie.fdt")
        if ask(program, f"save {saved}") != "save ok":
            fail("the drawing was not saved", err)
        (px, py), (qx, qy) = drawing_objects(tool, saved)[2][1][:2]
        meant = [math.hypot(qx - px, qy - py) / MM, (qx - px) / MM, (qy - py) / MM]
        captions = ["Abstand: ", "  dx: ", "  dy: "]
        if len(shown) != 4 or shown[0] != "measure 167" or \
                any(not t.startswith(c) or not t.endswith(" mm") for t, c in zip(shown[1:], captions)):
            fail(f"the read-out is {shown}", err)
        values = [float(t[len(c):-3].replace(",", ".")) for t, c in zip(shown[1:], captions)]
        if any(abs(v - m) > 0.0051 for v, m in zip(values, meant)):
            fail(f"the read-out {values} does not measure the line's ends {meant}", err)
        if abs(meant[1] - 30) > 2 or abs(meant[2] - 40) > 2:
            fail(f"the line's ends lie off (100, 60) and (130, 100) mm: {meant}", err)

        program.terminate()
        program.wait(timeout=20)
        print("a spiral from the circle bar and a measurement by two clicks: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
