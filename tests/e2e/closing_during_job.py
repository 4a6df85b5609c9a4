#!/usr/bin/env python3
"""End to end: the milling window closed during a running job, by real X
events against the simulated controller.
- The window's close, as a window manager's close button sends it, asks
  "Ein Fräsjob läuft. Job abbrechen und Fenster schließen?".
- A click on the main window meanwhile, which a window manager answers by
  raising that window, brings the box back in front of it.
- "Ja": the stop cuts the running move, the window closes and no box
  follows it (nothing of a controller that went silent); the main window
  is enabled and its menu opens at a click.
Runs under a virtual X display.

    closing_during_job.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import ctypes
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun, polyline, xdotool  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm
CUT_MM = 200
QUESTION = "Ein Fräsjob läuft. Job abbrechen und Fenster schließen?"


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


def close_as_window_manager(window):
    """Sends the X window WM_DELETE_WINDOW, as a window manager's close
    button does (no window manager runs on the virtual display)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("FAIL: no X display to send the close to")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def window_at(x, y):
    """The X window that shows the screen point (the pointer names it)."""
    xdotool("mousemove", x, y)
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True,
                           text=True).stdout
    return int(dict(line.split("=", 1) for line in where.split())["WINDOW"])


def state(run, name):
    return (run.ask(f"state {name}") or "state none")[len("state "):]


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-closing-", dxf=polyline([(0, 0), (CUT_MM, 0)]))
    try:
        run.until("the drawing did not open", lambda: run.ask("objects") == "objects 1", 60)
        run.open_milling_window()
        run.click("start_button")
        # The cut along X runs: the job is well under way.
        run.until("the job's cut did not start", lambda: run.sim_position()[0] > round(2 * STEPS_PER_MM), 120)

        milling = window_at(*run.place("message_list"))
        close_as_window_manager(milling)
        run.until("no question on closing", lambda: state(run, "message_text").endswith(QUESTION), 30)
        if not state(run, "MainWindow").startswith("disabled"):
            run.fail("the main window takes input while the question waits")

        # A window manager raises the main window clicked on; the click
        # brings the box back in front of it.
        box_at = run.place("OKButton")
        box = window_at(*box_at)
        run.raise_main_window()
        if window_at(*box_at) == box:
            run.fail("the raised main window does not cover the box")
        _, x, y, w, h = run.ask("canvas").split()
        xdotool("mousemove", int(x) + int(w) - 10, int(y) + int(h) - 10)
        xdotool("click", "1")
        run.until("the box stayed behind the main window", lambda: window_at(*box_at) == box, 30)

        mark = len(run.sim_text())
        run.click("OKButton")  # "Ja"
        run.until("the stop did not cut the running move",
                  lambda: re.search(r"^executed stopped", run.sim_text()[mark:], re.M), 30)
        # A box that came with the close keeps the window from closing.
        run.until("the milling window did not close",
                  lambda: run.ask("job") == "job none" or state(run, "message_text") != "none", 60)
        said = state(run, "message_text")
        if said != "none":
            run.fail(f"a box came with the close: {said!r}")
        if not state(run, "MainWindow").startswith("enabled"):
            run.fail("the main window stayed disabled after the close")
        x_steps = run.sim_position()[0]
        if x_steps >= round(CUT_MM * STEPS_PER_MM):
            run.fail(f"the cut ran to its end: X {x_steps} steps")

        run.raise_main_window()
        run.click("Extras")
        run.place("Koordinaten anfahren")
        xdotool("key", "Escape")
        print(f"closed during the job at X {x_steps} steps; no box after the close")
        run.end()
    finally:
        run.kill()


if __name__ == "__main__":
    main()
