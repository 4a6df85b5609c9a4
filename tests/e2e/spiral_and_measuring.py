#!/usr/bin/env python3
"""End to end: on a virtual X display the program draws a circle of radius
20 mm by real mouse clicks, selects it by a click on its rim, opens
"Spirale" from the menu "Bearbeiten" and presses the bar's OK: the saved
drawing, read back with the developer tool, holds the circle and a spiral
(kind 0) from its centre that ends just inside the radius less 0,5 mm. Then a line from
(100, 60) to (130, 100) mm is drawn, and measuring ("Messen", CAD button 16)
by two clicks on its ends shows the distance of the ends the clicks snap
to, "Abstand: ", "  dx: " and "  dy: " in millimetres (the developer line
"measure"), as the saved line holds them. Runs under on_virtual_display.py.

    spiral_and_measuring.py KORVIDA KORVIDA_TOOL
"""
import math
import sys
import time

from e2e_driving import MM, CanvasRun, drawing_objects, xdotool


def main():
    with CanvasRun(sys.argv, "korvida-e2e-spiral-") as run:
        ask, click, move, place, click_on = run.ask, run.click, run.move, run.place, run.click_on

        # The circle tool: centre (60, 60) mm, through (80, 60) mm.
        got = ask("drawtool 1")
        if not (got or "").startswith("drawtool "):
            run.fail(f"no circle tool: {got!r}")
        click(60, 60)
        move(70, 60)
        click(80, 60)
        if ask("objects") != "objects 1":
            run.fail("the circle was not drawn")

        # Object selection, a click on the rim: the circle's bar opens.
        if ask("cadbutton 1") != "cadbutton 3":
            run.fail("no object selection")
        click(60, 80)
        if (ask("selected") or "").split()[1:] != ["0"]:
            run.fail("the click did not select the circle")
        place("Text26")  # the circle bar's diameter field is shown

        click_on("Bearbeiten")
        click_on("Spirale")
        click_on("Command31")
        end = time.monotonic() + 30
        objects = ask("objects")
        while time.monotonic() < end and objects != "objects 2":
            time.sleep(0.1)
            objects = ask("objects")
        if objects != "objects 2":
            run.fail(f"no spiral: {objects!r}")
        place("Text26")  # the circle's bar is shown again

        found = drawing_objects(run.tool, run.save("spirale.fdt"))
        if [k for k, _ in found] != [3, 0]:
            run.fail(f"a circle and a spiral expected: {[k for k, _ in found]}")
        # The clicks land on whole pixels: the circle is where they put it.
        spiral = found[1][1]
        cx, cy = spiral[0]
        radius = max(math.hypot(x - cx, y - cy) for x, y in found[0][1])
        end_radius = math.hypot(spiral[-1][0] - cx, spiral[-1][1] - cy)
        print(f"spiral of {len(spiral)} points from ({cx / MM}, {cy / MM}) mm to radius {end_radius / MM:.4f} mm "
              f"in a circle of radius {radius / MM:.4f} mm")
        if abs(cx - 60 * MM) > MM or abs(cy - 60 * MM) > MM or \
                not radius - 0.6 * MM < end_radius < radius - 0.5 * MM:
            run.fail("the spiral does not fill the circle to just inside its radius less 0,5 mm")

        # A line whose ends the measurement snaps to.
        got = ask("drawtool 5")
        if not (got or "").startswith("drawtool "):
            run.fail(f"no line tool: {got!r}")
        # Its ends lie well apart on the screen (a millimetre is under a pixel
        # here): a second click within a few pixels and the double-click time
        # would be a double click, which ends no line.
        click(100, 60)
        move(110, 75)
        click(130, 100)
        if ask("objects") != "objects 3":
            run.fail("the line was not drawn")

        button = (ask("button 16") or "").split()
        if len(button) != 3 or button[1] == "none":
            run.fail(f"no measuring button: {button}")
        xdotool("mousemove", button[1], button[2])
        xdotool("click", 1)
        if not (ask("measure") or "").startswith("measure 168"):
            run.fail(f"measuring did not start: {ask('measure')!r}")
        click(100, 60)
        move(110, 75)
        click(130, 100)
        shown = (ask("measure") or "").split("|")
        print("measured:", shown)
        # The clicks snapped to the line's ends: the read-out measures them.
        (px, py), (qx, qy) = drawing_objects(run.tool, run.save("linie.fdt"))[2][1][:2]
        meant = [math.hypot(qx - px, qy - py) / MM, (qx - px) / MM, (qy - py) / MM]
        captions = ["Abstand: ", "  dx: ", "  dy: "]
        if len(shown) != 4 or shown[0] != "measure 167" or \
                any(not t.startswith(c) or not t.endswith(" mm") for t, c in zip(shown[1:], captions)):
            run.fail(f"the read-out is {shown}")
        values = [float(t[len(c):-3].replace(",", ".")) for t, c in zip(shown[1:], captions)]
        if any(abs(v - m) > 0.0051 for v, m in zip(values, meant)):
            run.fail(f"the read-out {values} does not measure the line's ends {meant}")
        if abs(meant[1] - 30) > 2 or abs(meant[2] - 40) > 2:
            run.fail(f"the line's ends lie off (100, 60) and (130, 100) mm: {meant}")

        run.end()
        print("a spiral from the circle bar and a measurement by two clicks: ok")


if __name__ == "__main__":
    main()
