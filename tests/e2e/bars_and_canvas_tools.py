#!/usr/bin/env python3
"""End to end, on a virtual X display with real mouse and key events:

- the input bars lie above the canvas: a rectangle is drawn with its top
  edge just under the canvas' top, where an open bar used to lie; the
  corner bar opens, its frame does not reach the canvas, the rectangle's
  upper left corner is picked by a click there and rounded with the radius
  2 by OK (read back with korvida-tool dump: an arc of about 90 points 2 mm
  about a centre 2 mm inside both legs);
- "Neu" from the menu with the corner bar open closes it;
- a measurement's line and read-out leave the canvas when the selection
  tool is chosen, and stay off after further clicks;
- the text dialog closed by Esc ends the text tool (object selection, no
  preview left); a middle click in the text tool opens the dialog;
- a press on the drawing tools' button and a drag, with no click before,
  open the flyout, and a release on the right end of its last button
  ("Text") starts the text tool (the rectangle tool is chosen the same way).

Screens are written into the work folder (screen-*.png; kept with
KORVIDA_KEEP_WORK=1). The program
answers its developer lines (KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    bars_and_canvas_tools.py KORVIDA KORVIDA_TOOL
"""
import math
import os
import sys

from e2e_driving import MM, CanvasRun, drawing_objects, xdotool

CORNER_BUTTON = 6
SELECT_BUTTON = 1
MEASURE_BUTTON = 16
CORNER_MODE = 176
SELECT_MODE = 3
TEXT_MODE = 177
RECTANGLE_MODE = 138


def rect(run, name):
    """Left, top, width and height of a shown control, or None."""
    answer = run.ask(f"rect {name}") or "rect none"
    return None if answer == "rect none" else [int(v) for v in answer.split()[1:]]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def mode_of(run):
    return int((run.ask("mode") or "mode -1").split()[1])


def shot(run, name):
    path = os.path.join(run.work, f"screen-{name}.png")
    if run.ask(f"shot {path}") != "shot ok":
        run.fail(f"no screen shot {path}")
    print("screen:", path)


def new_drawing_from_menu(run):
    """"Neu" from the menu "Datei"; a changed drawing is dropped ("Verwerfen")."""
    run.click_on("Datei")
    run.click_on("Neu")
    if run.ask("where MiddleButton") not in (None, "where none"):
        run.click_on("MiddleButton", "the save prompt's \"Verwerfen\"")


def canvas_marks(run, box):
    return int(run.ask("canvasmarks {} {} {} {}".format(*box)).split()[1])


def bars_above_the_canvas(run):
    cx, cy, cw, ch = run.canvas
    # Screen y of model y (mm) is linear: two points give the scale.
    x0, y0 = run.at(100, 100)
    x1, y1 = run.at(110, 110)
    px_per_mm = (x1 - x0) / 10
    top_mm = 100 + (y0 - (cy + 12)) / px_per_mm  # 12 pixels under the canvas' top
    top_mm = math.floor(top_mm)
    left_mm = 100
    choose_by_flyout(run, 7, RECTANGLE_MODE)
    run.move(left_mm, top_mm)
    xdotool("mousedown", 1)
    for k in range(1, 6):
        run.move(left_mm + 8 * k, top_mm - 6 * k)
    xdotool("mouseup", 1)
    if run.ask("objects") != "objects 1":
        run.fail("the rectangle was not drawn")
    points = drawing_objects(run.tool, run.save("rechteck.fdt"))[0][1]
    corner = (min(x for x, _ in points), max(y for _, y in points))
    if corner not in points:
        run.fail(f"no upper left corner in {points}")
    corner_px = run.at(corner[0] / MM, corner[1] / MM)
    # A bar over the canvas used to cover its top 46 pixels.
    if corner_px[1] - cy > 40:
        run.fail(f"the corner at {corner_px} lies {corner_px[1] - cy} pixels under the canvas' top, not in the band")

    xdotool("mousemove", *run.screen_place(f"button {CORNER_BUTTON}"))
    xdotool("click", 1)
    if mode_of(run) != CORNER_MODE:
        run.fail(f"the corner bar did not open: {run.ask('mode')}")
    bar = rect(run, "Frame10")
    canvas = rect(run, "canvas_area")
    if not bar or not canvas:
        run.fail(f"bar {bar}, canvas {canvas}")
    if overlaps(bar, canvas):
        run.fail(f"the corner bar {bar} lies over the canvas {canvas}")
    shot(run, "corner-bar")

    xdotool("mousemove", *run.place("Text44"))
    xdotool("click", 1)
    xdotool("key", "End", "shift+Home")
    xdotool("type", "2")
    xdotool("mousemove", *corner_px)
    xdotool("click", 1)
    xdotool("mousemove", *run.place("Command29"))
    xdotool("click", 1)
    if mode_of(run) != CORNER_MODE:
        run.fail(f"the bar did not stay open after OK: {run.ask('mode')}")
    after = drawing_objects(run.tool, run.save("gerundet.fdt"))
    if len(after) != 1 or corner in after[0][1]:
        run.fail(f"the corner under the bar's old place was not rounded: {len(after)} objects")
    centre = (corner[0] + 2 * MM, corner[1] - 2 * MM)
    arc = [p for p in after[0][1] if p not in points]
    if not 89 <= len(arc) <= 92:
        run.fail(f"an arc of about 90 points expected, {len(arc)} new points")
    for x, y in arc:
        if abs(math.hypot(x - centre[0], y - centre[1]) - 2 * MM) > 2:
            run.fail(f"arc point {(x, y)} is not 2 mm from {centre}")
    print("a corner under the bar's former place is picked and rounded: ok")

    # "Neu" with the corner bar open: the bar goes; the next bar opens alone.
    new_drawing_from_menu(run)
    if rect(run, "Frame10") is not None:
        run.fail("New left the corner bar on the screen")
    print("New closes the corner bar: ok")


def measurement_goes_with_the_tool(run):
    cx, cy, cw, ch = run.canvas
    a = (cx + cw // 2 - 120, cy + ch // 2 + 60)
    b = (cx + cw // 2 + 120, cy + ch // 2 - 60)
    # The line's middle, where the read-out stands, and a band along the line.
    box = (cx + cw // 2 - 100, cy + ch // 2 - 50, 200, 100)
    before = canvas_marks(run, box)
    xdotool("mousemove", *run.screen_place(f"button {MEASURE_BUTTON}"))
    xdotool("click", 1)
    for p in (a, b):
        xdotool("mousemove", p[0] - 3, p[1] - 3)
        xdotool("mousemove", *p)
        xdotool("click", 1)
    measured = canvas_marks(run, box)
    if measured <= before:
        run.fail(f"no measurement on the canvas: {measured} marks, {before} before")
    shot(run, "measured")
    xdotool("mousemove", *run.screen_place(f"button {SELECT_BUTTON}"))
    xdotool("click", 1)
    for p in ((cx + 40, cy + 40), (cx + cw - 60, cy + ch - 60)):
        xdotool("mousemove", *p)
        xdotool("click", 1)
    left = canvas_marks(run, box)
    if left != before:
        run.fail(f"the measurement stayed on the canvas: {left} marks, {before} without it")
    print("the selection tool takes the measurement off: ok")


def text_dialog_esc_and_middle_click(run):
    cx, cy, cw, ch = run.canvas
    box = (cx + cw // 2 - 150, cy + ch // 2 - 150, 300, 220)
    before = canvas_marks(run, box)
    if run.ask("drawtool 9") != f"drawtool {TEXT_MODE}":
        run.fail("no text tool")
    x0, y0 = cx + cw // 2 - 100, cy + ch // 2 - 100
    xdotool("mousemove", x0, y0)
    xdotool("mousedown", 1)
    for k in range(1, 6):
        xdotool("mousemove", x0 + 20 * k, y0 + 10 * k)
    xdotool("mouseup", 1)
    run.place("text_field", "the text dialog did not open")
    if canvas_marks(run, box) <= before:
        run.fail("no text preview on the canvas")
    shot(run, "text-preview")
    run.click_on("text_field")
    xdotool("key", "Escape")
    if mode_of(run) != SELECT_MODE:
        run.fail(f"Esc in the text dialog did not end the text tool: {run.ask('mode')}")
    if run.ask("where text_field") != "where none":
        run.fail("Esc left the text dialog open")
    if canvas_marks(run, box) != before:
        run.fail("Esc left the text preview on the canvas")
    print("Esc in the text dialog is Abbrechen: ok")

    if run.ask("drawtool 9") != f"drawtool {TEXT_MODE}":
        run.fail("no text tool")
    xdotool("mousemove", x0 + 3, y0 + 3)
    xdotool("mousemove", x0, y0)
    xdotool("click", 2)
    run.place("text_field", "a middle click did not open the text dialog")
    if mode_of(run) != TEXT_MODE:
        run.fail(f"the middle click left the text tool: {run.ask('mode')}")
    run.click_on("text_field")
    xdotool("key", "Escape")
    if mode_of(run) != SELECT_MODE or canvas_marks(run, box) != before:
        run.fail(f"Esc after the middle click left something: {run.ask('mode')}")
    print("a middle click in the text tool opens the dialog: ok")


def choose_by_flyout(run, button, mode):
    """A press on the drawing tools' button, a drag onto the right end of
    the flyout's button and the release there start its tool."""
    bx, by = (int(v) for v in run.ask("button 13").split()[1:])
    xdotool("mousemove", bx, by)
    xdotool("mousedown", 1)
    xdotool("mousemove", bx + 6, by + 2)
    xdotool("mousemove", bx + 12, by + 4)
    answer = run.ask(f"flyoutbutton {button}")
    if not answer or answer == "flyoutbutton none":
        xdotool("mouseup", 1)
        run.fail("a press and drag on the drawing tools' button did not open the flyout")
    x, y, w, h = (int(v) for v in answer.split()[1:])
    shot(run, f"flyout-{button}")
    target = (x + w - 2, y + h // 2)
    for k in range(1, 6):
        xdotool("mousemove", round(bx + (target[0] - bx) * k / 5), round(by + (target[1] - by) * k / 5))
    xdotool("mouseup", 1)
    if mode_of(run) != mode:
        run.fail(f"the right end of flyout button {button} did not start its tool: {run.ask('mode')}")


def main():
    with CanvasRun(sys.argv, "korvida-e2e-bars-") as run:
        # The flyout on the program's first drag, before any click on the
        # drawing tools' button; its last button ("Text") by its right end.
        choose_by_flyout(run, 9, TEXT_MODE)
        xdotool("mousemove", *run.screen_place(f"button {SELECT_BUTTON}"))
        xdotool("click", 1)
        print("the flyout opens on the first drag and takes its last button whole: ok")
        bars_above_the_canvas(run)
        measurement_goes_with_the_tool(run)
        text_dialog_esc_and_middle_click(run)
        run.end()


if __name__ == "__main__":
    main()
