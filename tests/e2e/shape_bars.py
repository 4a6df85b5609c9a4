#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, the rectangle is selected by a click on its edge, which
opens its input bar, and its centre, width and height are typed into the
bar's fields by real key events, Enter last. The saved drawing, read back
with the developer tool, holds the rectangle exactly at the typed corners.
The program answers its developer lines (KORVIDA_DEV_CONTROL). Runs under
xvfb-run.

    shape_bars.py KORVIDA KORVIDA_TOOL
"""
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
    work = tempfile.mkdtemp(prefix="korvida-e2e-bars-")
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

        # The rectangle tool; the reference choice starts at "Mittelpunkt".
        if ask(program, "drawtool 7") != "drawtool 138":
            fail("no rectangle tool", err)
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 10 * k, 60 + 6 * k)
        xdotool("mouseup", 1)
        if ask(program, "objects") != "objects 1":
            fail("the rectangle was not drawn", err)

        # Object selection, a click on the left edge: the bar opens.
        if ask(program, "cadbutton 1") != "cadbutton 3":
            fail("no object selection", err)
        move(103, 75)
        move(100, 75)
        xdotool("click", 1)

        def field_place(name):
            end = time.monotonic() + 30
            where = ask(program, f"where {name}")
            while time.monotonic() < end and where in (None, "where none"):
                time.sleep(0.1)
                where = ask(program, f"where {name}")
            if where in (None, "where none"):
                fail(f"the rectangle bar shows no field {name}; {ask(program, 'mode')}", err)
            return where.split()[1:]

        def type_into(name, text):
            xdotool("mousemove", *field_place(name))
            xdotool("click", 1)
            xdotool("key", "End", "shift+Home")
            xdotool("type", text)

        type_into("Text22", "60")
        type_into("Text23", "40")
        type_into("Text20", "30")
        type_into("Text21", "20")
        xdotool("key", "Return")

        saved = os.path.join(work, "getippt.fdt")
        if ask(program, f"save {saved}") != "save ok":
            fail("the drawing was not saved", err)
        found = drawing_objects(tool, saved)
        if [k for k, _ in found] != [7]:
            fail(f"one rectangle expected: {found}", err)
        xs = sorted({x for x, _ in found[0][1]})
        ys = sorted({y for _, y in found[0][1]})
        print("rectangle read back (mm):", [x / MM for x in xs], [y / MM for y in ys])
        if xs != [45 * MM, 75 * MM] or ys != [30 * MM, 50 * MM]:
            fail(f"corners x {xs}, y {ys}; typed centre (60, 40) mm, 30 x 20 mm", err)

        program.terminate()
        program.wait(timeout=20)
        print("a rectangle typed through its bar lands at the typed corners: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
