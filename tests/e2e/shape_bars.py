#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a rectangle by a
real mouse drag, the rectangle is selected by a click on its edge, which
opens its input bar, and its centre, width and height are typed into the
bar's fields by real key events, Enter last. The saved drawing, read back
with the developer tool, holds the rectangle exactly at the typed corners.
The program answers its developer lines (KORVIDA_DEV_CONTROL). Runs under
on_virtual_display.py.

    shape_bars.py KORVIDA KORVIDA_TOOL
"""
import sys

from e2e_driving import MM, CanvasRun, drawing_objects, xdotool


def main():
    with CanvasRun(sys.argv, "korvida-e2e-bars-") as run:
        ask, move = run.ask, run.move

        # The rectangle tool; the reference choice starts at "Mittelpunkt".
        if ask("drawtool 7") != "drawtool 138":
            run.fail("no rectangle tool")
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 10 * k, 60 + 6 * k)
        xdotool("mouseup", 1)
        if ask("objects") != "objects 1":
            run.fail("the rectangle was not drawn")

        # Object selection, a click on the left edge: the bar opens.
        if ask("cadbutton 1") != "cadbutton 3":
            run.fail("no object selection")
        move(103, 75)
        move(100, 75)
        xdotool("click", 1)

        def type_into(name, text):
            xdotool("mousemove", *run.place(name, "the rectangle bar shows no such field"))
            xdotool("click", 1)
            xdotool("key", "End", "shift+Home")
            xdotool("type", text)

        type_into("Text22", "60")
        type_into("Text23", "40")
        type_into("Text20", "30")
        type_into("Text21", "20")
        xdotool("key", "Return")

        found = drawing_objects(run.tool, run.save("getippt.fdt"))
        if [k for k, _ in found] != [7]:
            run.fail(f"one rectangle expected: {found}")
        xs = sorted({x for x, _ in found[0][1]})
        ys = sorted({y for _, y in found[0][1]})
        print("rectangle read back (mm):", [x / MM for x in xs], [y / MM for y in ys])
        if xs != [45 * MM, 75 * MM] or ys != [30 * MM, 50 * MM]:
            run.fail(f"corners x {xs}, y {ys}; typed centre (60, 40) mm, 30 x 20 mm")

        run.end()
        print("a rectangle typed through its bar lands at the typed corners: ok")


if __name__ == "__main__":
    main()
