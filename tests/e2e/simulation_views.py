#!/usr/bin/env python3
"""End to end: the 2-D simulation on a virtual X display, driven by real
mouse and key events (xdotool). A drawing 400 mm wide; the set-up window
(opened as its hidden menu entry opens it) takes a typed box, stores it with
"Einstellungen speichern" and simulates it at "Start"; the top view is
fitted with a scale of at least 2, a click zooms in by 1.3, a drag zooms to
its rectangle; play, pause, play and stop drive the run. Runs under on_virtual_display.py.

    simulation_views.py KORVIDA KORVIDA_TOOL
"""
import sys
import time

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool

MM = 40000


def main():
    korvida, tool = sys.argv[1:3]
    program, err, _ = open_dxf_drawing(korvida, tool, "korvida-e2e-simulation-",
                                       polyline([(0, 0), (400, 0), (400, 100)]), 1)
    try:
        def where(name):
            end = time.monotonic() + 60
            at = ask(program, f"simwhere {name}")
            while time.monotonic() < end and at in (None, "simwhere none"):
                time.sleep(0.1)
                at = ask(program, f"simwhere {name}")
            if at in (None, "simwhere none"):
                fail(f"no control {name}", err)
            return int(at.split()[1]), int(at.split()[2])

        def state():
            fields = (ask(program, "simstate") or "").split()
            if len(fields) != 29 or fields[0] != "simstate":
                fail(f"no simulation state: {fields}", err)
            return {"play": int(fields[2]), "points": int(fields[4]), "index": int(fields[6]),
                    "tool": [int(v) for v in fields[8:11]], "zoom": float(fields[12]), "width": int(fields[14]),
                    "box": [int(v) for v in fields[16:22]], "saved": [int(v) for v in fields[23:29]]}

        def click(name):
            x, y = where(name)
            xdotool("mousemove", x, y, "click", "1")

        def type_into(name, text):
            click(name)
            keys = {"-": "minus", ",": "comma"}
            xdotool("key", "ctrl+a", *[keys.get(c, c) for c in text])

        if ask(program, "simulation") != "simulation ok":
            fail("the set-up window did not open", err)
        type_into("Text1", "-10")
        type_into("Text3", "-50")
        type_into("Text6", "0,5")
        click("Command3")  # "Einstellungen speichern"
        s = state()
        if s["saved"][0] != -10 * MM or s["saved"][2] != -50 * MM or s["saved"][5] != MM // 2:
            fail(f"the options file holds {s['saved']}", err)
        typed = s["saved"]

        click("Command2")  # "Start"
        where("Picture1")
        s = state()
        if s["box"] != typed:
            fail(f"simulated box {s['box']}, typed {typed}", err)
        if s["points"] < 3 or s["index"] != 0 or s["play"] != 0:
            fail(f"a fresh run expected: {s}", err)
        fitted = 400 * MM / (s["width"] - 80)
        if abs(s["zoom"] - max(fitted, 2)) > 0.01:
            fail(f"the top view's scale {s['zoom']}, fitted {fitted}", err)

        # A click zooms in by 1.3 about the clicked point.
        x, y = where("Picture1")
        xdotool("mousemove", x, y, "click", "1")
        zoomed = state()["zoom"]
        if abs(zoomed - s["zoom"] / 1.3) > 0.01:
            fail(f"a click zoomed from {s['zoom']} to {zoomed}", err)
        # A drag of 40 pixels zooms to its rectangle; the scale stays at least 2.
        xdotool("mousemove", x - 20, y - 20, "mousedown", "1")
        xdotool("mousemove", x, y)
        xdotool("mousemove", x + 20, y + 20)
        xdotool("mouseup", "1")
        dragged = state()["zoom"]
        expected = 40 * zoomed / (s["width"] - 80)
        if dragged < 2 or abs(dragged - max(expected, 2)) > 0.05 * expected + 0.01:
            fail(f"a drag zoomed from {zoomed} to {dragged}, {expected} expected", err)

        click("Option2(0)")  # play
        if state()["play"] != 2:
            fail("play did not start the run", err)
        click("Option2(1)")  # pause
        paused = state()
        if paused["play"] != 1:
            fail(f"pause: {paused}", err)
        click("Option2(0)")
        click("Option2(0)")  # play during play keeps the one run
        if state()["play"] != 2:
            fail("play did not go on", err)
        click("Option2(2)")  # stop
        if state()["play"] != 0:
            fail("stop did not stop the run", err)
        print("simulation views ok")
    finally:
        ask(program, "quit", timeout=5)
        try:
            program.wait(timeout=30)
        except Exception:
            program.kill()


if __name__ == "__main__":
    main()
