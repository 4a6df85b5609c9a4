#!/usr/bin/env python3
"""End to end: the program on a virtual X display, driven by real mouse and
key events (xdotool): a click on an object selects it and its row in the
object list turns yellow, a window drag selects the objects inside it, Del
deletes them and "Rückgängig" from the right button's popup menu brings them
back. The program answers its developer lines (KORVIDA_DEV_CONTROL) on where
things are and what is selected. Runs under on_virtual_display.py.

    canvas_selection.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import ask, fail, open_dxf_drawing, polyline, popup_entry, xdotool


def main():
    korvida, tool = sys.argv[1:3]
    # Three zigzags above one another (A at the bottom) and one far right.
    entities = []
    for y in (0, 20, 40):
        entities += polyline([(0, y), (25, y + 5), (50, y)])
    entities += polyline([(90, 0), (95, 20), (90, 40)])
    program, err, _ = open_dxf_drawing(korvida, tool, "korvida-e2e-canvas-", entities, 4)
    try:
        def point(slot, index):
            fields = (ask(program, f"point {slot} {index}") or "").split()
            if len(fields) != 3:
                fail(f"no point {slot} {index}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def selected():
            return (ask(program, "selected") or "").split()[1:]

        # A click on A's middle vertex.
        ax, ay = point(0, 1)
        xdotool("mousemove", ax - 20, ay - 20)
        xdotool("mousemove", ax, ay)
        xdotool("click", "1")
        if selected() != ["0"]:
            fail(f"the click did not select A: {selected()}", err)
        yellow = (ask(program, "yellow") or "").split()[1:]
        if yellow != ["0"]:
            fail(f"the object list does not mark A: {yellow}", err)

        # A window around B and C (above A), dragged from below left to top
        # right with 2 mm to spare. Each zigzag is 50 mm wide, 5 mm high; the
        # reader keeps the polyline's own point as a first vertex.
        bx, by = point(1, 0)
        cx, cy = point(2, 3)
        per_mm = (cx - bx) / 50
        x0, y0 = bx - round(2 * per_mm), by + round(2 * per_mm)
        x1, y1 = cx + round(2 * per_mm), cy - round(7 * per_mm)
        xdotool("mousemove", x0, y0)
        xdotool("mousedown", "1")
        for k in range(1, 6):
            xdotool("mousemove", x0 + (x1 - x0) * k // 5, y0 + (y1 - y0) * k // 5)
        xdotool("mouseup", "1")
        if selected() != ["1", "2"]:
            fail(f"the window did not select B and C: {selected()}; {ask(program, 'mode')}; "
                 f"{ask(program, 'canvas')}; window {x0} {y0} {x1} {y1}", err)

        # Del deletes them; "Rückgängig", the popup's first entry, brings them back.
        xdotool("key", "Delete")
        if ask(program, "objects") != "objects 2":
            fail("Del did not delete the selection", err)
        xdotool("mousemove", x1 + 80, y1)
        xdotool("mousedown", "3")
        popup_entry(program, "Rückgängig", err)
        end = time.monotonic() + 10
        objects = None
        while time.monotonic() < end and objects != "objects 4":
            time.sleep(0.2)
            objects = ask(program, "objects")
        if objects != "objects 4":
            fail(f"Rückgängig did not bring the objects back: {objects!r}", err)

        # The drawing has changed: closing would ask whether to save it, and
        # nobody answers here; the program is ended from outside.
        program.terminate()
        program.wait(timeout=20)
        print("click, window, Del and Rückgängig by real mouse and key events: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
