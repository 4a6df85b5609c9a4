#!/usr/bin/env python3
"""End to end: the transform bar's OK in the running program, driven by real
mouse events (xdotool). A 20 x 10 mm rectangle is selected and its transform
frame dragged by a known distance (first run) or turned by about a quarter
turn at a corner's turn zone (second run); the bar's OK applies it. The saved
file (korvida-tool dump) holds the rectangle where the ghost showed it (the
move and angle the frame's release prepared), and "Rückgängig" on the file
toolbar restores it exactly. Runs under on_virtual_display.py.

    transform_bar.py KORVIDA KORVIDA_TOOL
"""
import math
import os
import re
import subprocess
import sys

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool

PI = 3.14159265358979  # the program's own


def drawing_points(tool, path):
    """The points of the first live object, first point left out."""
    dump = subprocess.run([tool, "dump", path], check=True, capture_output=True, text=True).stdout
    pool = {}
    for m in re.finditer(r"^\s+(\d+): (-?\d+) (-?\d+) (-?\d+) (-?\d+) -> (-?\d+)$", dump, re.M):
        i, code, x, y, _z, nxt = (int(g) for g in m.groups())
        pool[i] = (x, y, nxt)
    m = re.search(r"^\s+slot \d+ live: .*? chain (\d+)/(\d+) ", dump, re.M)
    if not m:
        return []
    head, count = int(m.group(1)), int(m.group(2))
    points, i = [], head
    for _ in range(count):
        if i not in pool:
            break
        x, y, nxt = pool[i]
        if i != head:
            points.append((x, y))
        i = nxt
    return points


def round_half_even(v):
    return int(round(v))  # Python's round takes halves to the even neighbour


def turned(points, move, angle):
    """The points moved, then turned counter-clockwise by angle degrees about
    the moved centre of their box, as the transform does."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    cx = round_half_even((max(xs) - min(xs)) / 2 + min(xs)) + move[0]
    cy = round_half_even((max(ys) - min(ys)) / 2 + min(ys)) + move[1]
    a = angle * PI / 180
    out = []
    for x, y in points:
        rx, ry = x + move[0] - cx, y + move[1] - cy
        out.append((round_half_even(cx + rx * math.cos(a) - ry * math.sin(a)),
                    round_half_even(cy + rx * math.sin(a) + ry * math.cos(a))))
    return out


def one_run(korvida, tool, turn):
    # The polyline's own point is its first vertex: the reader keeps it as a
    # point of its own (point 0), so points 0 and 1 are the bottom left.
    entities = polyline([(40, 40), (60, 40), (60, 50), (40, 50), (40, 40)])
    entities[entities.index("10") + 1] = "40"
    entities[entities.index("20") + 1] = "40"
    program, err, work = open_dxf_drawing(korvida, tool, "korvida-e2e-transform-bar-", entities, 1)
    try:
        original = drawing_points(tool, os.path.join(work, "zeichnung.fdt"))
        if len(original) != 6:
            fail(f"the rectangle has {len(original)} points", err)

        def point(slot, index):
            fields = (ask(program, f"point {slot} {index}") or "").split()
            if len(fields) != 3:
                fail(f"no point {slot} {index}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def mode():
            return int((ask(program, "mode") or "mode -1").split()[1])

        def place(what):
            fields = (ask(program, what) or "").split()
            if len(fields) != 3 or fields[1] == "none":
                fail(f"no place for {what}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def click_at(x, y):
            xdotool("mousemove", x, y)
            xdotool("click", "1")

        def saved_points(name):
            path = os.path.join(work, name)
            if ask(program, f"save {path}") != "save ok":
                fail("the drawing was not saved", err)
            return drawing_points(tool, path)

        # Select the rectangle at its second corner, then the frame:
        # "Objekte verschieben/skalieren" (CAD button 5).
        bl, tr = point(0, 1), point(0, 3)  # screen: bottom left, top right
        click_at(*point(0, 2))
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the rectangle", err)
        click_at(*place("button 5"))
        if mode() != 30:
            fail(f"the transform frame did not open: mode {mode()}", err)

        cx, cy = (bl[0] + tr[0]) // 2, (bl[1] + tr[1]) // 2
        if not turn:
            # Moved 60 pixels right and 40 up from the frame's middle.
            path = [(cx + 60 * k // 6, cy - 40 * k // 6) for k in range(1, 7)]
            start = (cx, cy)
        else:
            # Pressed in the turn zone beyond the top right corner, then a
            # quarter turn counter-clockwise about the frame's middle.
            start = (tr[0] + 14, tr[1] - 14)
            rx, ry = start[0] - cx, start[1] - cy
            path = []
            for k in range(1, 10):
                a = -k * PI / 18  # on the screen y runs down
                path.append((cx + round(rx * math.cos(a) - ry * math.sin(a)),
                             cy + round(rx * math.sin(a) + ry * math.cos(a))))
        xdotool("mousemove", start[0] - 3, start[1])
        xdotool("mousemove", *start)
        xdotool("mousedown", "1")
        for p in path:
            xdotool("mousemove", *p)
        xdotool("mouseup", "1")
        if mode() != 30:
            fail(f"the drag did not end in the frame: mode {mode()}", err)
        fields = (ask(program, "transform") or "").split()
        if len(fields) != 6:
            fail(f"no transform values: {fields}", err)
        move = (int(fields[1]), int(fields[2]))
        angle = float(fields[5])
        if turn and abs(angle - 90) > 3:
            fail(f"the frame turned by {angle} degrees, the mouse by 90", err)
        if not turn:
            units_per_pixel = 20 * 40000 / (tr[0] - bl[0])
            if abs(move[0] - 60 * units_per_pixel) > 6 * units_per_pixel or \
                    abs(move[1] - 40 * units_per_pixel) > 6 * units_per_pixel:
                fail(f"the frame moved by {move}, the mouse by "
                     f"{60 * units_per_pixel:.0f} {40 * units_per_pixel:.0f}", err)
        if saved_points("vorher.fdt") != original:
            fail("the drag changed the drawing before OK", err)

        # The bar's OK.
        click_at(*place("where Command2"))
        if mode() != 3:
            fail(f"OK did not end the transform: mode {mode()}", err)
        after = saved_points("nachher.fdt")
        meant = turned(original, move, angle)
        if len(after) != len(meant) or any(abs(a[0] - m[0]) > 1 or abs(a[1] - m[1]) > 1
                                           for a, m in zip(after, meant)):
            fail(f"the file holds {after}, the ghost showed {meant}", err)

        # "Rückgängig" on the file toolbar, now reachable again.
        click_at(*place("filebutton 5"))
        restored = saved_points("zurueck.fdt")
        if restored != original:
            fail(f"Rückgängig gave {restored}, the rectangle was {original}", err)

        program.terminate()
        program.wait(timeout=20)
        what = f"turned by {angle:.2f} degrees" if turn else f"moved by {move}"
        print(f"rectangle {what} with the frame, applied by the bar's OK, saved and undone: ok")
    finally:
        if program.poll() is None:
            program.kill()


def main():
    korvida, tool = sys.argv[1:3]
    one_run(korvida, tool, turn=False)
    one_run(korvida, tool, turn=True)


if __name__ == "__main__":
    main()
