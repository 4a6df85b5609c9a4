#!/usr/bin/env python3
"""End to end: the drill tool chosen from the drawing tools' flyout by a real
press and drag; drill holes set by real clicks on a virtual X display show
on the screen the moment the button is let go, the pointer still resting
on them: the screen's pixels around each hole (a screenshot, what the X
server shows, not the program's picture of its canvas) hold its cross, as
many marked pixels as the program's canvas has there. The first hole of a
new drawing and the next. Screenshots go into the work folder (kept with
KORVIDA_KEEP_WORK=1). Runs under on_virtual_display.py.

    drill_hole_shown.py KORVIDA KORVIDA_TOOL
"""
import os
import sys

from bars_and_canvas_tools import choose_by_flyout
from e2e_driving import CanvasRun, screen_marks

DRILL_BUTTON = 8  # of the flyout
DRILL_MODE = 155  # its first stage


def main():
    with CanvasRun(sys.argv, "korvida-e2e-drill-") as run:
        choose_by_flyout(run, DRILL_BUTTON, DRILL_MODE)
        for number, (x_mm, y_mm) in enumerate([(60, 60), (120, 90)], 1):
            x, y = run.at(x_mm, y_mm)
            box = (x - 12, y - 12, 25, 25)
            run.move(x_mm + 30, y_mm + 30)
            before = screen_marks(run.ask, os.path.join(run.work, f"before-{number}.png"), box)
            run.click(x_mm, y_mm)
            if run.ask("objects") != f"objects {number}":
                run.fail(f"no drill hole {number}: {run.ask('objects')}")
            shot = os.path.join(run.work, f"hole-{number}.png")
            shown = screen_marks(run.ask, shot, box)
            drawn = int(run.ask("canvasmarks {} {} {} {}".format(*box)).split()[1])
            print(f"hole {number}: {before} pixels marked on the screen before the click, {shown} after, "
                  f"{drawn} on the canvas; screenshot {shot}")
            if shown <= before or shown != drawn:
                run.fail(f"drill hole {number} is not shown on the screen")
        run.end()
        print("each drill hole shows the moment it is made: ok")


if __name__ == "__main__":
    main()
