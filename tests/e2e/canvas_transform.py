#!/usr/bin/env python3
"""End to end: the program on a virtual X display, driven by real mouse
events (xdotool): a selected object moved with the transform frame leaves
the move of the mouse in the transform's values and the drawing unchanged
until the bar applies it; the right button ends the tool and gives the file
toolbar back to the mouse; in node editing a node dragged by the mouse lands
where the mouse let go of it. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    canvas_transform.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool


def main():
    korvida, tool = sys.argv[1:3]
    # Two zigzags, A at the bottom and B above it.
    entities = []
    for y in (0, 40):
        entities += polyline([(0, y), (25, y + 5), (50, y)])
    program, err, _ = open_dxf_drawing(korvida, tool, "korvida-e2e-transform-", entities, 2)
    try:
        def point(slot, index):
            fields = (ask(program, f"point {slot} {index}") or "").split()
            if len(fields) != 3:
                fail(f"no point {slot} {index}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def mode():
            return int((ask(program, "mode") or "mode -1").split()[1])

        def button(number):
            fields = (ask(program, f"button {number}") or "").split()
            if len(fields) != 3:
                fail(f"no toolbar button {number}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def drag(x0, y0, x1, y1):
            xdotool("mousemove", x0, y0)
            xdotool("mousedown", "1")
            for k in range(1, 6):
                xdotool("mousemove", x0 + (x1 - x0) * k // 5, y0 + (y1 - y0) * k // 5)
            xdotool("mouseup", "1")

        # Select A by a click on its middle vertex (the reader keeps the
        # polyline's own point as a first vertex: the middle one is point 2).
        ax, ay = point(0, 2)
        xdotool("mousemove", ax - 20, ay - 20)
        xdotool("mousemove", ax, ay)
        xdotool("click", "1")
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select A", err)
        # Model units per pixel from A's two ends, 50 mm apart.
        a0, a2 = point(0, 1), point(0, 3)
        units_per_pixel = 50 * 40000 / (a2[0] - a0[0])

        # The transform frame: "Objekte verschieben/skalieren" (button 5).
        bx, by = button(5)
        xdotool("mousemove", bx, by)
        xdotool("click", "1")
        if mode() != 30:
            fail(f"the transform frame did not open: mode {mode()}", err)
        # Moved 60 pixels right and 40 up from a point inside the frame, away
        # from its corners.
        drag(ax, ay + 10, ax + 60, ay + 10 - 40)
        if mode() != 30:
            fail(f"the move drag did not end in the frame: mode {mode()}", err)
        fields = (ask(program, "transform") or "").split()
        move_x, move_y = int(fields[1]), int(fields[2])
        # Snapping may pull the end by a few pixels.
        if abs(move_x - 60 * units_per_pixel) > 6 * units_per_pixel or \
                abs(move_y - 40 * units_per_pixel) > 6 * units_per_pixel:
            fail(f"the transform holds {move_x} {move_y}, the mouse moved "
                 f"{60 * units_per_pixel:.0f} {40 * units_per_pixel:.0f}", err)
        if point(0, 2) != (ax, ay):
            fail("the drag changed the drawing before OK", err)
        # The right button ends the tool: object selection.
        xdotool("mousemove", ax + 200, ay - 150)
        xdotool("click", "3")
        if mode() != 3:
            fail(f"the right button did not end the tool: mode {mode()}", err)

        # Node editing of B: select it, "Knoten bearbeiten" (button 2), drag
        # its middle node 30 pixels right and 25 down.
        nx, ny = point(1, 2)
        xdotool("mousemove", nx, ny)
        xdotool("click", "1")
        if (ask(program, "selected") or "").split()[1:] != ["1"]:
            fail("the click did not select B", err)
        bx, by = button(2)
        xdotool("mousemove", bx, by)
        xdotool("click", "1")
        if mode() != 1000:
            fail(f"node editing did not start: mode {mode()}", err)
        drag(nx, ny, nx + 30, ny + 25)
        moved = point(1, 2)
        if abs(moved[0] - (nx + 30)) > 1 or abs(moved[1] - (ny + 25)) > 1:
            fail(f"the node stands at {moved}, the mouse let go at {(nx + 30, ny + 25)}", err)
        if mode() != 1000:
            fail(f"node editing did not go on: mode {mode()}", err)

        # The file toolbar is back in reach after the transform's right-button
        # end: "Neue Datei" takes the real click and asks to save the changed
        # drawing; "Abbrechen" keeps it.
        fields = (ask(program, "filebutton 1") or "").split()
        if len(fields) != 3:
            fail(f"no file toolbar button 1: {fields}", err)
        nx, ny = int(fields[1]), int(fields[2])
        xdotool("mousemove", nx + 3, ny + 3)
        xdotool("mousemove", nx, ny)
        xdotool("click", "1")
        end = time.monotonic() + 20
        while ask(program, "where CancelButton") == "where none":
            if time.monotonic() > end:
                fail("\"Neue Datei\" took no click after the transform ended", err)
            time.sleep(0.2)
        cancel = ask(program, "where CancelButton").split()[1:]
        xdotool("mousemove", int(cancel[0]), int(cancel[1]))
        xdotool("click", "1")
        if ask(program, "objects") != "objects 2":
            fail("\"Abbrechen\" did not keep the drawing", err)

        # The drawing has changed: closing would ask whether to save it, and
        # nobody answers here; the program is ended from outside.
        program.terminate()
        program.wait(timeout=20)
        print("transform move drag, right button end, node drag and \"Neue Datei\" by real mouse events: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
