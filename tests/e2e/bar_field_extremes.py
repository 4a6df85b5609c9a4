#!/usr/bin/env python3
"""End to end: on a virtual X display a circle is drawn and selected by real
mouse events, which opens its bar; in the field "Start" Ctrl+A selects the
text and 20 digits typed by real key events replace it, Return last. The
program takes the keys at once (its answer to the sync key after them),
tells that the value lies out of range, and the saved drawing holds the
circle exactly as before. Then, by real keys, ordinary values: "Da" 12,5
typed with the number pad's decimal key is 12,5 mm; "Da" 0 is refused in
words and the field shows 12,5 again; the transform bar's width -50 is
refused in words, the field showing the width in force, and 60 then makes
the circle 60 mm wide at OK. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    bar_field_extremes.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import CanvasRun, drawing_objects, xdotool

TWENTY_DIGITS = "9" * 20
MM = 40000


def width_is(tool, path, mm):
    """Whether the first object is mm wide, its chords' points measured."""
    xs = [p[0] for p in drawing_objects(tool, path)[0][1]]
    return abs((max(xs) - min(xs)) / MM - mm) < 0.05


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

        print("20 digits in the circle's Start: answered, told, drawing intact; Ctrl+A selects: ok")

        # "Da" 12,5 with the number pad's decimal key: 12,5 mm, not 125.
        run.click_on("Text26", "the circle bar shows no field Da")
        xdotool("key", "End", "shift+Home")
        xdotool("type", "12")
        xdotool("key", "KP_Decimal")
        xdotool("type", "5")
        if run.field("Text26") != "12,5":
            run.fail(f"the decimal key typed {run.field('Text26')!r}, not 12,5")
        xdotool("key", "Return")
        if not width_is(run.tool, run.save("da.fdt"), 12.5):
            run.fail(f"Da 12,5 made another circle: {drawing_objects(run.tool, run.save('da.fdt'))}")

        # "Da" 0 leaves no circle: refused in words, the field back at 12,5.
        run.type_into("Text26", "0")
        run.click_on("OKButton", "no word that Da 0 was refused")
        if run.field("Text26") != "12,5":
            run.fail(f"the refused 0 stayed in Da: {run.field('Text26')!r}")

        # The transform bar: a width of -50 is refused in words, and 60 then
        # gives 60 (never 2 x 12,5 + 50 - 60).
        xdotool("mousemove", *run.screen_place("button 5", "no transform button"))
        xdotool("click", 1)
        if run.mode() != 30:
            run.fail(f"the transform bar did not open: mode {run.mode()}")
        run.click_on("Text3", "the transform bar shows no width")
        xdotool("key", "End", "shift+Home", "minus")
        xdotool("type", "50")
        xdotool("key", "Return")
        run.click_on("OKButton", "no word that the width -50 was refused")
        if run.ask("where OKButton") != "where none":
            run.fail("the refused width was told more than once")
        if run.field("Text3") != "12,5":
            run.fail(f"the refused width stayed in its field: {run.field('Text3')!r}")
        run.type_into("Text3", "60")
        if run.field("Text3") != "60":
            run.fail(f"the width 60 shows {run.field('Text3')!r}")
        run.click_on("Command2", "no OK on the transform bar")
        if run.mode() != 3:
            run.fail(f"OK did not end the transform: mode {run.mode()}")
        if not width_is(run.tool, run.save("breite.fdt"), 60):
            run.fail(f"the width 60 made another shape: {drawing_objects(run.tool, run.save('breite.fdt'))}")

        run.end()
        print("Da 12,5 by the number pad, Da 0 refused and shown back, width -50 refused, 60 taken: ok")


if __name__ == "__main__":
    main()
