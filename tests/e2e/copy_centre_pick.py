#!/usr/bin/env python3
"""End to end: the grid-copy bar takes its centre from a real click on the
canvas (xdotool). On a 20 x 10 mm rectangle the zero point is set away from
the origin with "Referenzpunkte setzen" and "NP"; the rectangle is selected,
"Bearbeiten" > "Mehrfach Kopieren" > "Nutzen XY" opens the bar, a click at
(60, 40) mm writes that point, measured from the zero point, into "MPx" and
"MPy"; "Anzahl X" 2 and "Abstand X" 25 are typed and OK makes two copies,
the first centred on the clicked point. The saved drawing is read back with
`korvida-tool dump`: the copies' boxes lie at the zero point plus the fields'
millimetres, the second 25 mm to the right. Runs under on_virtual_display.py.

    copy_centre_pick.py KORVIDA KORVIDA_TOOL
"""
import re
import subprocess
import sys

from e2e_driving import MM, CanvasRun, polyline, xdotool


def main():
    # The rectangle, and a short line far up right that widens the fitted
    # view so that (60, 40) mm lies inside it.
    line = ["0", "LINE", "8", "0", "10", "80", "20", "60", "11", "81", "21", "60"]
    entities = polyline([(0, 0), (20, 0), (20, 10), (0, 10), (0, 0)]) + line
    with CanvasRun(sys.argv, "korvida-e2e-copy-centre-", dxf=(entities, 2)) as run:
        ask, fail, mode, place, click = run.ask, run.fail, run.mode, run.place, run.click_on
        tool, field = run.tool, run.field

        def type_into(name, text):
            run.type_into(name, text, "the grid bar is not open")

        def at(x_mm, y_mm):
            return run.at(x_mm, y_mm, on_canvas=False)

        def click_at(x, y, button="1"):
            # Two moves, so that the program sees the cursor arrive there.
            xdotool("mousemove", x - 3, y - 3)
            xdotool("mousemove", x, y)
            xdotool("click", button)

        # The zero point: "Referenzpunkte setzen", "NP", a click at (10, 5) mm
        # and the right button. Successive clicks of one button stay apart on
        # the screen, so that none makes a double click.
        x, y = run.screen_place("cambutton 7", "CAM button 7")
        xdotool("mousemove", x, y)
        xdotool("click", "1")
        if mode() != 20:
            fail(f"the reference-point pick did not start: mode {mode()}")
        xdotool("mousemove", *run.screen_place("refbutton 0", "button NP"))
        xdotool("click", "1")
        click_at(*at(10, 5))
        xdotool("click", "3")
        if mode() != 3:
            fail(f"the right button did not end the zero-point pick: mode {mode()}")

        # The rectangle selected by a click on its right edge.
        click_at(*at(20, 6))
        if (ask("selected") or "").split()[1:] != ["0"]:
            fail(f"the click did not select the rectangle: {ask('selected')}")

        click("Bearbeiten", "no menu bar")
        xdotool("mousemove", *place("Mehrfach Kopieren", "the menu \"Bearbeiten\" did not open"))
        click("Nutzen XY", "the submenu \"Mehrfach Kopieren\" did not open")
        if mode() != 172:
            fail(f"the grid bar did not open: mode {mode()}")

        # The click writes the point; the bar and the mode stay.
        click_at(*at(60, 40))
        if mode() != 172:
            fail(f"the click ended the grid bar: mode {mode()}")
        if (ask("selected") or "").split()[1:] != ["0"]:
            fail(f"the click changed the selection: {ask('selected')}")
        texts = field("Text42"), field("Text41")
        if not all(re.fullmatch(r"-?\d+(,\d{1,2})?", t) for t in texts):
            fail(f"MPx and MPy read {texts}")
        centre_mm = [float(t.replace(",", ".")) for t in texts]

        type_into("Text9", "2")
        type_into("Text33", "25")
        if field("Text42") != texts[0] or field("Text41") != texts[1]:
            fail(f"typing changed MPx and MPy: {field('Text42')} {field('Text41')}")
        click("Command25", "no OK on the grid bar")
        if ask("objects") != "objects 4":
            fail(f"OK made no two copies: {ask('objects')}")
        if mode() != 3:
            fail(f"OK did not end in object selection: mode {mode()}")

        # Model units per pixel, for how near the zero point and the fields
        # come to the clicks.
        left, right = at(0, 0), at(20, 0)
        units_per_pixel = 20 * MM / (right[0] - left[0])

        saved = run.save("kopiert.fdt")
        dump = subprocess.run([tool, "dump", saved], check=True, capture_output=True, text=True).stdout
        zero = re.search(r"^\s*zero_point: (\S+) (\S+)", dump, re.M)
        if not zero:
            fail("no zero point in the saved drawing")
        zx, zy = float(zero.group(1)), float(zero.group(2))
        if abs(zx - 10 * MM) > 2 * units_per_pixel or abs(zy - 5 * MM) > 2 * units_per_pixel:
            fail(f"the zero point stands at ({zx:.0f}, {zy:.0f}), the click meant ({10 * MM}, {5 * MM})")
        # The fields show the click from the zero point.
        if abs(centre_mm[0] - 50) * MM > 2 * units_per_pixel or abs(centre_mm[1] - 35) * MM > 2 * units_per_pixel:
            fail(f"MPx and MPy read {texts}, the click was 50 and 35 mm from the zero point")
        boxes = [tuple(int(v) for v in m.groups())
                 for m in re.finditer(r"^\s+slot \d+ live:.*? box (-?\d+)\.\.(-?\d+) (-?\d+)\.\.(-?\d+)", dump, re.M)]
        if len(boxes) != 4:
            fail(f"the saved drawing holds {len(boxes)} objects")
        for k, (x0, x1, y0, y1) in enumerate(boxes[2:]):
            want = (zx + centre_mm[0] * MM + 25 * MM * k, zy + centre_mm[1] * MM)
            got = ((x0 + x1) / 2, (y0 + y1) / 2)
            if (x1 - x0, y1 - y0) != (20 * MM, 10 * MM) or abs(got[0] - want[0]) > 1 or abs(got[1] - want[1]) > 1:
                fail(f"copy {k + 1} has the box {x0}..{x1} {y0}..{y1}, its centre should be {want}")

        run.end()
        print("the grid bar's centre clicked on the canvas, two copies there by OK: ok")

if __name__ == "__main__":
    main()
