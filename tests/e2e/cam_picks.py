#!/usr/bin/env python3
"""End to end: the program on a virtual X display sets CAM attributes by real
mouse events (xdotool): on a closed rectangle the CAM toolbar's "Startpunkt
setzen" and a click on a corner make that corner the first point, "Anbogen
setzen" and two clicks give the rectangle a lead-in arc ending at its new
start, and "Referenzpunkte setzen" with the button "R2" and a click put R2
where the click was. The drawing is saved and read back with the developer
tool. The program answers its developer lines (KORVIDA_DEV_CONTROL). Runs
under on_virtual_display.py.

    cam_picks.py KORVIDA KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys
import time

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool

MM = 40000  # model units per millimetre


def main():
    korvida, tool = sys.argv[1:3]
    # A closed rectangle of 50 x 30 mm; the reader keeps the polyline's own
    # point as a first vertex, so the path begins with its corner twice.
    entities = polyline([(0, 0), (50, 0), (50, 30), (0, 30), (0, 0)])
    program, err, work = open_dxf_drawing(korvida, tool, "korvida-e2e-cam-", entities, 1)
    try:
        def pair(line, what):
            fields = (ask(program, line) or "").split()
            if len(fields) != 3:
                fail(f"no {what}: {fields}", err)
            return int(fields[1]), int(fields[2])

        def mode():
            return int((ask(program, "mode") or "mode -1").split()[1])

        def cam_button(number):
            x, y = pair(f"cambutton {number}", f"CAM button {number}")
            xdotool("mousemove", x, y)
            xdotool("click", "1")

        def click_at(x, y, button="1"):
            # Moves there in two steps, so that the hover follows, then
            # clicks; the pause keeps two picks from making a double click.
            time.sleep(0.6)
            xdotool("mousemove", x - 3, y - 3)
            xdotool("mousemove", x, y)
            xdotool("click", button)

        # Select the rectangle by a click on its top right corner.
        corner = pair("at %d %d" % (50 * MM, 30 * MM), "corner")
        click_at(*corner)
        if (ask(program, "selected") or "").split()[1:] != ["0"]:
            fail("the click did not select the rectangle", err)

        # "Startpunkt setzen", then a click on the corner (50, 30).
        cam_button(1)
        if mode() != 4:
            fail(f"the start-point pick did not start: mode {mode()}", err)
        click_at(*corner)
        if mode() != 4:
            fail(f"the start-point pick did not go on: mode {mode()}", err)
        if pair("point 0 0", "first point") != corner:
            fail("the corner did not become the first point", err)
        xdotool("click", "3")
        if mode() != 3:
            fail(f"the right button did not end the start-point pick: mode {mode()}", err)

        # "Anbogen setzen": a click picks the object (its start point is the
        # nearest), a second one inside the rectangle, 10 mm left of and
        # below the start (the fitted view shows no more than the drawing),
        # sets the arc.
        cam_button(3)
        if mode() != 8:
            fail(f"the lead-arc pick did not start: mode {mode()}", err)
        click_at(*corner)
        if mode() != 9:
            fail(f"the lead-arc pick took no object: mode {mode()}", err)
        pick = pair("at %d %d" % (40 * MM, 20 * MM), "arc point")
        xdotool("mousemove", pick[0] - 20, pick[1] - 10)
        click_at(*pick)
        if mode() != 3:
            fail(f"the lead arc did not end in object selection: mode {mode()}", err)
        lead_in = int((ask(program, "leads 0") or "leads 0 0").split()[1])
        if lead_in < 3:
            fail(f"no lead-in arc: {lead_in} entries", err)

        # "Referenzpunkte setzen", "R2", then a click at (20, 10) mm.
        cam_button(7)
        if mode() != 20:
            fail(f"the reference-point pick did not start: mode {mode()}", err)
        r2 = pair("refbutton 2", "button R2")
        xdotool("mousemove", *r2)
        xdotool("click", "1")
        target = pair("at %d %d" % (20 * MM, 10 * MM), "R2 target")
        click_at(*target)
        xdotool("click", "3")
        if mode() != 3:
            fail(f"the right button did not end the reference-point pick: mode {mode()}", err)

        # Model units per pixel from the rectangle's width on the screen.
        left = pair("at 0 0", "origin")
        right = pair("at %d 0" % (50 * MM), "right end")
        units_per_pixel = 50 * MM / (right[0] - left[0])

        saved = os.path.join(work, "gesetzt.fdt")
        if ask(program, "save " + saved) != "save ok":
            fail("the drawing was not saved", err)
        dump = subprocess.run([tool, "dump", saved], check=True, capture_output=True, text=True).stdout
        slot = re.search(r"^\s+slot 0 live: .*? first\(1 (-?\d+) (-?\d+) 0\).*? lead_in (\d+) \d+/(\d+)", dump, re.M)
        if not slot:
            fail("slot 0 is not in the saved drawing", err)
        first = (int(slot.group(1)), int(slot.group(2)))
        if first != (50 * MM, 30 * MM):
            fail(f"the saved start point is {first}", err)
        if slot.group(3) != "255" or int(slot.group(4)) != lead_in:
            fail(f"the saved lead-in is {slot.group(3)} with {slot.group(4)} entries", err)
        refs = re.search(r"^\s*ref_points: (.*)$", dump, re.M)
        values = [float(v) for v in refs.group(1).split()] if refs else []
        if len(values) != 8:
            fail(f"no reference points in the saved drawing: {values}", err)
        r2x, r2y = values[1], values[5]
        if abs(r2x - 20 * MM) > 2 * units_per_pixel or abs(r2y - 10 * MM) > 2 * units_per_pixel:
            fail(f"R2 stands at ({r2x:.0f}, {r2y:.0f}), the click meant ({20 * MM}, {10 * MM})", err)

        program.terminate()
        program.wait(timeout=20)
        print("start point, lead-in arc and R2 picked by real mouse events: ok")
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
