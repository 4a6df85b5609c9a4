#!/usr/bin/env python3
"""End to end: the grid-copy bar in the running program, driven by real
mouse and key events (xdotool). A rectangle is drawn with the rectangle tool
and selected; "Bearbeiten" > "Mehrfach Kopieren" > "Nutzen XY" opens the bar;
"Anzahl X" 3 and "Anzahl Y" 2 are typed, "Anzahl X" 10000000 first, which
the bar cuts to 1000 at once and says so; OK adds six copies, the bar closes and the editor is
back in object selection. Runs under on_virtual_display.py.

    copy_bars.py KORVIDA KORVIDA_TOOL
"""
import sys

from e2e_driving import CanvasRun, xdotool


def main():
    with CanvasRun(sys.argv, "korvida-e2e-copy-bars-") as run:
        ask, fail, move, place, click = run.ask, run.fail, run.move, run.place, run.click_on

        def mode():
            return str(run.mode())

        def type_into(name, text):
            run.type_into(name, text, "the grid bar is not open")

        # A rectangle dragged with the rectangle tool, then selected by a
        # click on its left edge.
        if ask("drawtool 7") != "drawtool 138":
            fail("no rectangle tool")
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 4 * k, 60 + 2 * k)
        xdotool("mouseup", 1)
        if ask("objects") != "objects 1":
            fail("the rectangle was not drawn")
        if ask("cadbutton 1") != "cadbutton 3":
            fail("no object selection")
        move(103, 65)
        move(100, 65)
        xdotool("click", 1)
        if (ask("selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the rectangle")

        # "Bearbeiten" > "Mehrfach Kopieren" > "Nutzen XY".
        click("Bearbeiten", "no menu bar")
        xdotool("mousemove", *place("Mehrfach Kopieren", "the menu \"Bearbeiten\" did not open"))
        click("Nutzen XY", "the submenu \"Mehrfach Kopieren\" did not open")
        if mode() != "172":
            fail(f"the grid bar did not open: {ask('mode')}")

        type_into("Text9", "10000000")
        click("OKButton", "no word that the count was cut")
        if run.field("Text9") != "1000":
            fail(f"the count was not cut to 1000: {run.field('Text9')!r}")
        type_into("Text9", "3")
        type_into("Text7", "2")
        if ask("objects") != "objects 1":
            fail("copies before OK")
        click("Command25", "no OK on the grid bar")
        if ask("objects") != "objects 7":
            fail(f"OK made no six copies: {ask('objects')}")
        if mode() != "3":
            fail(f"OK did not end in object selection: {ask('mode')}")
        if ask("where Command25") != "where none":
            fail("the grid bar is still open")

        run.end()
        print("grid bar opened from its menu, counts typed, six copies by OK: ok")

if __name__ == "__main__":
    main()
