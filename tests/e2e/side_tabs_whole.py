#!/usr/bin/env python3
"""End to end: the side panel's tabs "Objekte", "Undo-Redo" and "Auswahl"
show their captions whole on a virtual X display at 96 dpi, at the window's
first size and with the window grown to the whole screen by a real X
request (as maximising does): on a screenshot (the X server's pixels), each
tab's frame line stands clear of the caption before it, with a column of
background between them, and the last one inside the bar. A caption whose
last letter runs into the line reads as cut ("Auswah|"). Screenshots go
into the work folder (kept with KORVIDA_KEEP_WORK=1). Runs under
on_virtual_display.py.

    side_tabs_whole.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys

from e2e_driving import CanvasRun, read_png, xdotool

TABS = 3


def columns(run, name):
    """The side tabs' columns on the screen, each "|" for a frame line (no
    background down the whole caption band), "#" for a caption's ink and
    "." for background; and the screenshot's path."""
    x, y, w, h = (int(v) for v in run.ask("rect side_tabs").split()[1:])
    path = os.path.join(run.work, name)
    if run.ask(f"screenshot {path}") != "screenshot ok":
        run.fail(f"no screenshot {path}")
    _, _, rows = read_png(path, y + h)
    band = rows[y + 4:y + h - 5]  # the captions' rows, within every tab's lines
    out = ""
    for i in range(x, x + w):
        shades = [sum(row[3 * i:3 * i + 3]) for row in band]
        if max(shades) < 600:
            out += "|"
        elif min(shades) < 300:
            out += "#"
        else:
            out += "."
    return out, path


def main():
    with CanvasRun(sys.argv, "korvida-e2e-tabs-") as run:
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "korvida"], capture_output=True,
                                 text=True).stdout.split()
        if len(windows) != 1:
            run.fail(f"one main window expected: {windows}")
        for size in ("first", "screen"):
            if size == "screen":
                xdotool("windowmove", windows[0], 0, 0)
                xdotool("windowsize", windows[0], "100%", "100%")
            line, path = columns(run, f"tabs-{size}.png")
            print(f"{size} size: {line} ({path})")
            lines = [i for i, c in enumerate(line) if c == "|" and (i == 0 or line[i - 1] != "|")]
            if len(lines) < TABS:
                run.fail(f"at the {size} size the bar shows {len(lines)} tab lines, not {TABS}: {line}")
            for i in lines:
                if "#" in line[max(0, i - 2):i] and line[i - 1] != ".":
                    run.fail(f"at the {size} size a caption runs into its tab's line at column {i}: {line}")
        run.end()
        print("the side panel's tab captions show whole: ok")


if __name__ == "__main__":
    main()
