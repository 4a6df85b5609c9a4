#!/usr/bin/env python3
"""End to end: the program on a virtual X display draws a line, a polyline, a
rectangle, a drill hole and a circle by real mouse events (xdotool), saves
the drawing and reads it back with the developer tool: the objects have
their kinds and, within two pixels, the points the clicks meant.
"Rückgängig" from the right button's popup menu five times empties the
drawing again. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under xvfb-run.

    drawing_tools.py KORVIDA KORVIDA_TOOL
"""
import math
import os
import re
import subprocess
import sys
import tempfile
import time

from e2e_driving import ask, drive, fail, popup_entry, xdotool

MM = 40000  # model units per millimetre


def drawing_objects(tool, path):
    """(kind, [(x, y), ...]) of every live object, in slot order."""
    dump = subprocess.run([tool, "dump", path], check=True, capture_output=True, text=True).stdout
    pool = {}
    for m in re.finditer(r"^\s+(\d+): (-?\d+) (-?\d+) (-?\d+) (-?\d+) -> (-?\d+)$", dump, re.M):
        i, code, x, y, _z, nxt = (int(g) for g in m.groups())
        pool[i] = (code, x, y, nxt)
    out = []
    for m in re.finditer(r"^\s+slot \d+ live: .*? chain (\d+)/(\d+) .*? kind (\d+) ", dump, re.M):
        head, count, kind = (int(g) for g in m.groups())
        points, i = [], head
        for _ in range(count):
            if i not in pool:
                break
            code, x, y, nxt = pool[i]
            if i != head:
                points.append((x, y))
            i = nxt
        out.append((kind, points))
    return out


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)

    work = tempfile.mkdtemp(prefix="korvida-e2e-draw-")
    env = dict(os.environ, KORVIDA_DEV_CONTROL="1", HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("QT_QPA_PLATFORM", None)  # the real (virtual) display
    err = open(os.path.join(work, "korvida.err"), "w+")
    program = subprocess.Popen([korvida], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True,
                               env=env, cwd=work)
    drive(program)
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
        cx, cy, cw, ch = (int(v) for v in answer.split()[1:])

        def screen(x_mm, y_mm):
            fields = (ask(program, f"at {round(x_mm * MM)} {round(y_mm * MM)}") or "").split()
            if len(fields) != 3:
                fail(f"no screen point for {x_mm} {y_mm}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def at(x_mm, y_mm):
            sx, sy = screen(x_mm, y_mm)
            if not (cx + 5 < sx < cx + cw - 5 and cy + 5 < sy < cy + ch - 5):
                fail(f"({x_mm}, {y_mm}) mm lies off the canvas at {sx} {sy}; canvas {answer}", err)
            return sx, sy

        # Model units per screen pixel, for the tolerance of two pixels.
        (x0, _), (x1, _) = screen(0, 0), screen(100, 0)
        per_pixel = 100 * MM / abs(x1 - x0)
        tolerance = 2 * per_pixel

        def choose(k, mode):
            got = ask(program, f"drawtool {k}")
            if got != f"drawtool {mode}":
                fail(f"tool {k}: {got!r}", err)

        def move(x_mm, y_mm):
            xdotool("mousemove", *at(x_mm, y_mm))

        def click(x_mm, y_mm, button=1):
            move(x_mm + 3, y_mm + 3)
            move(x_mm, y_mm)
            xdotool("click", button)

        # A line by click and click, from (20, 20) to (80, 30) mm.
        choose(5, 132)
        click(20, 20)
        move(50, 25)
        click(80, 30)
        # A polyline by three left clicks, ended by a right click.
        choose(6, 150)
        click(20, 60)
        click(50, 80)
        click(80, 60)
        move(90, 70)
        xdotool("click", 3)
        # A rectangle by press, drag and release from (100, 20) to (150, 50) mm.
        choose(7, 138)
        move(100, 20)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            move(100 + 10 * k, 20 + 6 * k)
        xdotool("mouseup", 1)
        # A drill hole pressed at (120, 70), dragged to (130, 80) mm.
        choose(8, 155)
        move(120, 70)
        xdotool("mousedown", 1)
        move(125, 75)
        move(130, 80)
        xdotool("mouseup", 1)
        # A circle about (60, 120) mm through (75, 120) mm.
        choose(1, 100)
        click(60, 120)
        move(70, 120)
        click(75, 120)

        objects = ask(program, "objects")
        if objects != "objects 5":
            fail(f"five objects expected: {objects!r}; {ask(program, 'mode')}", err)
        saved = os.path.join(work, "gezeichnet.fdt")
        if ask(program, f"save {saved}") != "save ok":
            fail("the drawing was not saved", err)

        expected = [
            (4, [(20, 20), (80, 30)]),
            (5, [(20, 60), (50, 80), (80, 60)]),
            (7, [(100, 20), (150, 20), (150, 50), (100, 50), (100, 20)]),
            (1, [(130, 80)]),
        ]
        found = drawing_objects(tool, saved)
        print("objects read back (kind, first points in mm):",
              [(k, [(round(x / MM, 2), round(y / MM, 2)) for x, y in p[:3]]) for k, p in found])
        if [k for k, _ in found] != [4, 5, 7, 1, 3]:
            fail(f"kinds {[k for k, _ in found]}", err)
        for (kind, want), (_, got) in zip(expected, found):
            got = got[:len(want)]
            if len(got) != len(want) or any(
                    abs(gx - wx * MM) > tolerance or abs(gy - wy * MM) > tolerance
                    for (gx, gy), (wx, wy) in zip(got, want)):
                fail(f"kind {kind}: points {got}, meant {[(x * MM, y * MM) for x, y in want]} "
                     f"within {tolerance:.0f}", err)
        # The circle: its chain runs round the centre at the radius.
        circle = found[4][1]
        for x, y in circle:
            r = math.hypot(x - 60 * MM, y - 120 * MM)
            if abs(r - 15 * MM) > 2 * tolerance:
                fail(f"circle point {(x, y)} at {r:.0f} from the centre, meant {15 * MM}", err)

        # "Rückgängig", the popup's first entry, five times in object selection.
        if ask(program, "cadbutton 1") != "cadbutton 3":
            fail("no object selection", err)
        for step in range(5):
            move(180, 100)
            xdotool("mousedown", 3)
            popup_entry(program, "Rückgängig", err)
            end = time.monotonic() + 30
            while time.monotonic() < end and ask(program, "objects") != f"objects {4 - step}":
                time.sleep(0.1)
        end = time.monotonic() + 10
        objects = None
        while time.monotonic() < end and objects != "objects 0":
            time.sleep(0.2)
            objects = ask(program, "objects")
        if objects != "objects 0":
            fail(f"five times Rückgängig left {objects!r}", err)

        program.terminate()
        program.wait(timeout=20)
        print("line, polyline, rectangle, drill hole and circle by real mouse events, saved and undone: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
