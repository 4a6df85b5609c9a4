#!/usr/bin/env python3
"""End to end: on a virtual X display a circle is drawn and selected by real
mouse events, which opens its bar; in the field "Start" Ctrl+A selects the
text and 20 digits typed by real key events replace it, Return last. The
program takes the keys at once (its answer to the sync key after them),
tells that the value lies out of range, and the saved drawing holds the
circle exactly as before. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    bar_field_extremes.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import CanvasRun, drawing_objects, xdotool

TWENTY_DIGITS = "9" * 20


def main():
    with CanvasRun(sys.argv, "korvida-e2e-extremes-") as run:
        ask, move, click = run.ask, run.move, run.click

        # A circle about (60, 60) mm through (75, 60) mm.
        if ask("drawtool 1") != "drawtool 100":
            run.fail("no circle tool")
        click(60, 60)
        move(70, 60)
        click(75, 60)
        if ask("objects") != "objects 1":
            run.fail(f"the circle was not drawn: {ask('mode')}")
        before = drawing_objects(run.tool, run.save("vorher.fdt"))

        # Object selection, a click on its right edge: the circle bar opens.
        if ask("cadbutton 1") != "cadbutton 3":
            run.fail("no object selection")
        click(75, 60)
        run.click_on("Text13", "the circle bar shows no field Start")

        # Ctrl+A selects the field's text, so the digits replace it whole.
        xdotool("key", "End", "ctrl+a")
        xdotool("type", TWENTY_DIGITS)
        if run.field("Text13") != TWENTY_DIGITS:
            run.fail(f"Ctrl+A left the text unselected: {run.field('Text13')!r}")

        # Return: the sync key after it is answered only once the program
        # has taken it; a program caught in a loop never answers.
        start = time.monotonic()
        xdotool("key", "Return")
        print(f"Return answered after {time.monotonic() - start:.2f} s")
        run.click_on("OKButton", "no message that the value lies out of range")

        if ask("objects") != "objects 1":
            run.fail("the drawing lost its circle")
        after = drawing_objects(run.tool, run.save("nachher.fdt"))
        if after != before:
            run.fail(f"the circle changed: {before} -> {after}")

        run.end()
        print("20 digits in the circle's Start: answered, told, drawing intact; Ctrl+A selects: ok")


if __name__ == "__main__":
    main()
