#!/usr/bin/env python3
"""End to end: the program on a virtual X display, driven by real mouse
events (xdotool): of two crossing lines, the horizontal one clicked and cut
by "Objekt auftrennen" from the "Bearbeiten" menu gives two pieces beside
the other line; the two pieces caught in a selection window and joined by
"Objekte zusammenfügen" give one object through the crossing again, which
"Rückgängig" takes back. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    join_split.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import ask, fail, open_dxf_drawing, xdotool


def polyline(points):
    """An R12 POLYLINE whose own point is its first vertex (the reader keeps
    that point as a vertex of its own)."""
    x0, y0 = points[0]
    out = ["0", "POLYLINE", "8", "0", "66", "1", "10", str(x0), "20", str(y0)]
    for x, y in points:
        out += ["0", "VERTEX", "8", "0", "10", str(x), "20", str(y)]
    return out + ["0", "SEQEND", "8", "0"]


def main():
    korvida, tool = sys.argv[1:3]
    # A from (0, 0) to (50, 0), B from (25, -20) to (25, 20), in mm.
    entities = polyline([(0, 0), (50, 0)]) + polyline([(25, -20), (25, 20)])
    program, err, _ = open_dxf_drawing(korvida, tool, "korvida-e2e-join-split-", entities, 2)
    try:
        def pair(line):
            fields = (ask(program, line) or "").split()
            if len(fields) != 3:
                fail(f"no screen place for {line!r}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def selected():
            return (ask(program, "selected") or "").split()[1:]

        def objects():
            return ask(program, "objects")

        def click(x, y, button=1):
            xdotool("mousemove", x + 3, y + 3)
            xdotool("mousemove", x, y)
            xdotool("click", button)

        def wait_for_place(line, what):
            end = time.monotonic() + 20
            while ask(program, line) == "where none":
                if time.monotonic() > end:
                    fail(what, err)
                time.sleep(0.1)

        def edit_menu(entry):
            click(*pair("where Bearbeiten"))
            wait_for_place(f"where {entry}", "the menu \"Bearbeiten\" did not open")
            click(*pair(f"where {entry}"))

        # Click A a quarter along, away from the crossing.
        (ax0, ay), (ax1, _) = pair("point 0 0"), pair("point 0 2")
        click(ax0 + (ax1 - ax0) // 4, ay)
        if selected() != ["0"]:
            fail(f"the click did not select A: {selected()}", err)

        edit_menu("Objekt auftrennen")
        if objects() != "objects 3":
            fail(f"\"Objekt auftrennen\" did not cut A in two: {objects()!r}", err)
        # B stays whole; A's pieces follow it and meet at the crossing.
        # (Points are counted from 0.)
        if pair("point 2 2") != pair("point 3 0") or pair("point 3 0")[0] != pair("point 1 0")[0]:
            fail(f"the pieces do not meet at the crossing: {pair('point 2 2')} {pair('point 3 0')}", err)

        # A window around both pieces, 2 mm to spare, leaving B out.
        per_mm = (ax1 - ax0) / 50
        x0, y0 = ax0 - round(2 * per_mm), ay + round(2 * per_mm)
        x1, y1 = ax1 + round(2 * per_mm), ay - round(2 * per_mm)
        xdotool("mousemove", x0, y0)
        xdotool("mousedown", "1")
        for k in range(1, 6):
            xdotool("mousemove", x0 + (x1 - x0) * k // 5, y0 + (y1 - y0) * k // 5)
        xdotool("mouseup", "1")
        if selected() != ["2", "3"]:
            fail(f"the window did not select the two pieces: {selected()}", err)

        edit_menu("Objekte zusammenfügen")
        if objects() != "objects 2":
            fail(f"\"Objekte zusammenfügen\" did not join the pieces: {objects()!r}", err)
        if selected() != ["4"]:
            fail(f"the joined object is not the selection: {selected()}", err)
        # (0, 0) twice (the reader's own point), the crossing, (50, 0).
        if pair("point 4 0") != (ax0, ay) or pair("point 4 3") != (ax1, ay) or \
                pair("point 4 2")[0] != pair("point 1 0")[0]:
            fail("the joined object does not run from A's start through the crossing to its end", err)

        click(*pair("filebutton 5"))  # "Rückgängig"
        if objects() != "objects 3":
            fail(f"\"Rückgängig\" did not bring the pieces back: {objects()!r}", err)

        # The drawing has changed: closing would ask whether to save it, and
        # nobody answers here; the program is ended from outside.
        program.terminate()
        program.wait(timeout=20)
        print("split and join from the menu by real mouse events: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
