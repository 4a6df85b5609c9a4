#!/usr/bin/env python3
"""End to end: on a virtual X display the text tool is chosen from the CAD
toolbar's drawing flyout by a real press and drag, a box is dragged on the
canvas, which opens the text dialog; DejaVu Sans is chosen, the size and a
text are typed by real key events and OK is clicked. The preview follows
the size as it is typed: the screen (a screenshot, what the X server
shows) is the same before the Return after it as after. The drawing then holds
the characters' outlines: "oI" gives three objects. The program answers its
developer lines (KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    text_tool.py KORVIDA KORVIDA_TOOL
"""
import os
import sys

from e2e_driving import CanvasRun, read_png, xdotool


def differing_rows(before, after, box):
    """The rows of box (x, y, w, h) in which two screenshots differ."""
    x, y, w, h = box
    _, _, a = read_png(before, y + h)
    _, _, b = read_png(after, y + h)
    return sum(1 for j in range(y, y + h) if a[j][3 * x:3 * (x + w)] != b[j][3 * x:3 * (x + w)])


def main():
    with CanvasRun(sys.argv, "korvida-e2e-text-") as run:
        ask, place = run.ask, run.place
        cx, cy, cw, ch = run.canvas

        # The drawing flyout opens from a press on CAD button 13, once that
        # button is down (a click first); the drag ends on the flyout's ninth
        # button, "Text". The flyout lies on the canvas' left edge, its nine
        # buttons side by side.
        bx, by = (int(v) for v in ask("button 13").split()[1:])
        xdotool("mousemove", bx - 6, by - 6)
        xdotool("click", 1)
        # Pressed again further than a double click's reach from the click.
        xdotool("mousemove", bx + 6, by + 6)
        xdotool("mousedown", 1)
        xdotool("mousemove", bx + 10, by + 10)
        fx, fy = place("draw_tool_flyout")
        # Its buttons are as wide as the CAD toolbar's are high.
        b14 = [int(v) for v in ask("button 14").split()[1:]]
        button = abs(b14[1] - by) or abs(b14[0] - bx)
        target = (round(cx + 8.5 * button), fy)
        for k in range(1, 6):
            xdotool("mousemove", round(bx + (target[0] - bx) * k / 5), round(by + (target[1] - by) * k / 5))
        xdotool("mouseup", 1)
        mode = ask("mode") or ""
        if not mode.startswith("mode 177"):
            run.fail(f"the text tool did not start: {mode}")

        # A box dragged from lower right to upper left, its corner near the
        # canvas' top left, where the dialog over the window's centre leaves
        # the preview in sight.
        x0, y0 = cx + 210, cy + 140
        xdotool("mousemove", x0, y0)
        xdotool("mousedown", 1)
        for k in range(1, 6):
            xdotool("mousemove", x0 - 30 * k, y0 - 20 * k)
        xdotool("mouseup", 1)

        # The font typed into the font box, the size and the text typed.
        xdotool("mousemove", *place("font_box"))
        xdotool("click", 1)
        xdotool("key", "ctrl+a")
        xdotool("type", "DejaVu Sans")
        xdotool("mousemove", *place("size_field"))
        xdotool("click", 1)
        xdotool("key", "End", "shift+Home")
        xdotool("type", "40")
        shots = [os.path.join(run.work, f"size-{when}.png") for when in ("typed", "entered")]
        if ask(f"screenshot {shots[0]}") != "screenshot ok":
            run.fail("no screenshot")
        xdotool("key", "Return")
        if ask(f"screenshot {shots[1]}") != "screenshot ok":
            run.fail("no screenshot")
        changed = differing_rows(*shots, run.canvas)
        print(f"the canvas after typing the size 40 and after its Return: {changed} rows differ ({shots[0]})")
        if changed:
            run.fail("the preview took the typed size only with Return")
        xdotool("mousemove", *place("text_field"))
        xdotool("click", 1)
        xdotool("key", "ctrl+a")
        xdotool("type", "oI")
        xdotool("mousemove", *place("ok_button"))
        xdotool("click", 1)

        objects = ask("objects")
        if objects != "objects 3":
            run.fail(f"\"oI\" in DejaVu Sans should give three objects: {objects}; {ask('mode')}")
        mode = ask("mode") or ""
        if not mode.startswith("mode 3 "):
            run.fail(f"OK did not return to object selection: {mode}")

        run.end()
        print("a text placed with the text tool becomes its outline objects: ok")


if __name__ == "__main__":
    main()
