#!/usr/bin/env python3
"""End to end: the grid-copy bar in the running program, driven by real
mouse and key events (xdotool). A rectangle is drawn with the rectangle tool
and selected; "Bearbeiten" > "Mehrfach Kopieren" > "Nutzen XY" opens the bar;
"Anzahl X" 3 and "Anzahl Y" 2 are typed, "Anzahl X" 10000000 first, which
the bar cuts to 1000 at once; OK adds six copies, the bar closes and the editor is
back in object selection. Runs under xvfb-run.

    copy_bars.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile
import time

from e2e_driving import ask, fail, start_program, xdotool

MM = 40000  # model units per millimetre


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = tempfile.mkdtemp(prefix="korvida-e2e-copy-bars-")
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

        def place(name, what):
            """The screen place of a control or menu entry, once it shows."""
            end = time.monotonic() + 30
            where = ask(program, f"where {name}")
            while time.monotonic() < end and where in (None, "where none"):
                time.sleep(0.1)
                where = ask(program, f"where {name}")
            if where in (None, "where none"):
                fail(f"{what}: no {name}; {ask(program, 'mode')}", err)
            return where.split()[1:]

        def click(name, what):
            xdotool("mousemove", *place(name, what))
            xdotool("click", 1)

        def type_into(name, text):
            click(name, "the grid bar is not open")
            xdotool("key", "End", "shift+Home")
            xdotool("type", text)
            xdotool("key", "Return")

        # A rectangle dragged with the rectangle tool, then selected by a
        # click on its left edge.
        if ask(program, "drawtool 7") != "drawtool 138":
            fail("no rectangle tool", err)
        move(100, 60)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 4 * k, 60 + 2 * k)
        xdotool("mouseup", 1)
        if ask(program, "objects") != "objects 1":
            fail("the rectangle was not drawn", err)
        if ask(program, "cadbutton 1") != "cadbutton 3":
            fail("no object selection", err)
        move(103, 65)
        move(100, 65)
        xdotool("click", 1)
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the rectangle", err)

        # "Bearbeiten" > "Mehrfach Kopieren" > "Nutzen XY".
        click("Bearbeiten", "no menu bar")
        xdotool("mousemove", *place("Mehrfach Kopieren", "the menu \"Bearbeiten\" did not open"))
        click("Nutzen XY", "the submenu \"Mehrfach Kopieren\" did not open")
        def mode():
            return ((ask(program, "mode") or "mode -1").split() + ["-1"])[1]

        if mode() != "172":
            fail(f"the grid bar did not open: {ask(program, 'mode')}", err)

        type_into("Text9", "10000000")
        type_into("Text9", "3")
        type_into("Text7", "2")
        if ask(program, "objects") != "objects 1":
            fail("copies before OK", err)
        click("Command25", "no OK on the grid bar")
        if ask(program, "objects") != "objects 7":
            fail(f"OK made no six copies: {ask(program, 'objects')}", err)
        if mode() != "3":
            fail(f"OK did not end in object selection: {ask(program, 'mode')}", err)
        if ask(program, "where Command25") != "where none":
            fail("the grid bar is still open", err)

        program.terminate()
        program.wait(timeout=20)
        print("grid bar opened from its menu, counts typed, six copies by OK: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
