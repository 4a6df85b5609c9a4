#!/usr/bin/env python3
"""End to end: the program on a virtual X display, driven by real mouse and
key events (xdotool). While the save question of "Neue Datei" waits, clicks
on the canvas draw nothing, a drag over the drawing tools' flyout button
changes no tool, the select tool's button and the menu bar take no click and
a key on the canvas does nothing; "Abbrechen" then leaves the drawing as it
was. "Einfügen" chosen from the "Bearbeiten" menu puts the copy where Ctrl+V
puts it: about the last mouse point over the canvas, not where the toolbar
button clicked since or the menu entry lies. The program answers its developer lines (KORVIDA_DEV_CONTROL). Runs
under on_virtual_display.py.

    main_window_holds.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool


def main():
    korvida, tool = sys.argv[1:3]
    # One zigzag, 50 mm wide.
    program, err, _ = open_dxf_drawing(korvida, tool, "korvida-e2e-holds-", polyline([(0, 0), (25, 5), (50, 0)]), 1)
    try:
        def pair(line):
            fields = (ask(program, line) or "").split()
            if len(fields) != 3:
                fail(f"no screen place for {line!r}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def mode():
            return int((ask(program, "mode") or "mode -1").split()[1])

        def objects():
            return ask(program, "objects")

        def click(x, y, button=1):
            xdotool("mousemove", x + 3, y + 3)
            xdotool("mousemove", x, y)
            xdotool("click", button)

        def wait_for(line, expect_none, what):
            end = time.monotonic() + 20
            while time.monotonic() < end:
                if (ask(program, line) == "where none") == expect_none:
                    return
                time.sleep(0.2)
            fail(what, err)

        cx, cy, cw, ch = (int(v) for v in ask(program, "canvas").split()[1:])

        # --- "Einfügen" from the menu against Ctrl+V.
        ax, ay = pair("point 0 2")
        click(ax, ay)
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the zigzag", err)
        xdotool("key", "ctrl+c")
        # The last point over the canvas, far from the menu bar.
        px, py = cx + cw * 3 // 4, cy + ch * 3 // 4
        xdotool("mousemove", px + 5, py + 5)
        xdotool("mousemove", px, py)
        xdotool("key", "ctrl+v")
        if objects() != "objects 2":
            fail(f"Ctrl+V pasted nothing: {objects()!r}", err)
        def pasted_middle():
            chosen = (ask(program, "selected") or "").split()[1:]
            if len(chosen) != 1:
                fail(f"the copy is not the one selected object: {chosen}", err)
            return pair(f"point {chosen[0]} 2")

        by_key = pasted_middle()
        # "Rückgängig" on the file toolbar.
        click(*pair("filebutton 5"))
        if objects() != "objects 1":
            fail(f"the paste was not undone: {objects()!r}", err)
        mx, my = pair("where Bearbeiten")
        xdotool("mousemove", mx, my)
        xdotool("click", 1)
        wait_for("where Einfügen", False, "the menu \"Bearbeiten\" did not open")
        ex, ey = pair("where Einfügen")
        xdotool("mousemove", ex, ey)
        xdotool("click", 1)
        if objects() != "objects 2":
            fail(f"\"Einfügen\" from the menu pasted nothing: {objects()!r}", err)
        by_menu = pasted_middle()
        if abs(by_menu[0] - by_key[0]) > 2 or abs(by_menu[1] - by_key[1]) > 2:
            fail(f"\"Einfügen\" from the menu put the copy at {by_menu}, Ctrl+V at {by_key} "
                 f"(the menu entry lies at {ex} {ey})", err)

        # --- The save question holds the window. The drawing is modified: the
        # line tool ("drawtool 5") is ready, a click pair would draw a line.
        if ask(program, "drawtool 5") != "drawtool 132":
            fail("the line tool did not start", err)
        nx, ny = pair("filebutton 1")
        click(nx, ny)
        wait_for("where CancelButton", False, "\"Neue Datei\" asked nothing")
        tool_mode = mode()
        before = objects()
        # Two clicks on the canvas away from the box: a line, if they got through.
        click(cx + cw // 5, cy + ch * 4 // 5)
        click(cx + cw * 4 // 5, cy + ch // 5)
        # A press on the drawing tools' button dragged onto its flyout.
        fx, fy = pair("button 13")
        xdotool("mousemove", fx, fy)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            xdotool("mousemove", fx + 25 * k, fy)
        xdotool("mouseup", 1)
        # The select tool, the menu bar and a key.
        click(*pair("button 1"))
        click(*pair("where Datei"))
        xdotool("key", "Escape")
        if ask(program, "where CancelButton") == "where none":
            fail("the save question went away by itself", err)
        if objects() != before or mode() != tool_mode:
            fail(f"behind the save question: {objects()!r} (was {before!r}), mode {mode()} (was {tool_mode})",
                 err)
        click(*pair("where CancelButton"))
        wait_for("where CancelButton", True, "\"Abbrechen\" did not close the save question")
        if objects() != before:
            fail(f"after \"Abbrechen\": {objects()!r} (was {before!r})", err)

        # The drawing has changed: closing would ask whether to save it, and
        # nobody answers here; the program is ended from outside.
        program.terminate()
        program.wait(timeout=20)
        print("menu paste at the last canvas point and the save question holding the window: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
