#!/usr/bin/env python3
"""End to end: in the running program's milling window, a real mouse press on
the jog button "->" (endless distance) moves X on the simulated controller
and its release stops it, nothing of the jog running after the stop; then
"Fahre zu Punkt" and "Nullpunkt XYZ" take the machine back over the safe
height: Z up, X and Y across, Z down. Runs under a virtual X display.

    manual_jog.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ask, machine_files, start_program, start_simcontroller, xdotool  # noqa: E402


def fail(message, logs=()):
    print("FAIL:", message)
    for name, text in logs:
        print(f"--- {name} ---\n{text[-4000:]}")
    sys.exit(1)


def main():
    korvida, simcontroller, tool = sys.argv[1:4]
    ramp = machine_files(korvida, tool)
    work = tempfile.mkdtemp(prefix="korvida-e2e-jog-")
    sim, sim_log, pty = start_simcontroller(simcontroller, ramp, os.path.join(work, "sim.log"))
    program, program_err = start_program(korvida, work, port=pty)

    def sim_text():
        # A handle of its own: the controller writes through the shared one,
        # and a seek on that would move where its next line lands.
        # Whole lines only: the controller may be writing the last one.
        with open(sim_log.name) as f:
            text = f.read()
        return text[:text.rfind("\n") + 1]

    def logs():
        program_err.seek(0)
        return [("simulated controller", sim_text()), ("korvida", program_err.read())]

    def sim_position():
        """The controller's position in motor steps, from its status line."""
        before = sim_text().count("\nrecords ")
        sim.stdin.write("status\n")
        sim.stdin.flush()
        end = time.monotonic() + 30
        while time.monotonic() < end:
            lines = [l for l in sim_text().splitlines() if l.startswith("records ")]
            if len(lines) > before:
                fields = lines[-1].split()
                return [int(fields[5]), int(fields[6]), int(fields[7])]
            time.sleep(0.05)
        fail("no status line from the simulated controller", logs())

    def moves_since(mark):
        """The executed moves after the log's first `mark` characters."""
        return [tuple(int(v) for v in m) for m in
                re.findall(r"^executed move (-?\d+) (-?\d+) (-?\d+)", sim_text()[mark:], re.M)]

    def click(name, hold_until=None):
        where = ask(program, f"where {name}")
        if not where or where == "where none":
            fail(f"no control {name!r} on the screen", logs())
        _, x, y = where.split()
        xdotool("mousemove", x, y)
        if hold_until is None:
            xdotool("click", "1")
        else:
            # Held until the machine shows what the press did, however long a
            # loaded machine takes to get there.
            xdotool("mousedown", "1")
            end = time.monotonic() + 30
            while time.monotonic() < end and not hold_until():
                time.sleep(0.1)
            xdotool("mouseup", "1")

    try:
        if ask(program, "open", timeout=30) != "open ok":
            fail("milling window did not connect", logs())
        end = time.monotonic() + 60
        while ask(program, "positions") == "positions none" and time.monotonic() < end:
            time.sleep(0.2)
        end = time.monotonic() + 20
        while time.monotonic() < end and sim_text().count("frame 18") < 2:
            time.sleep(0.1)

        # Endless jog X+: pressed for a while, then released.
        mark = len(sim_text())
        click("jog_button_3", hold_until=lambda: sim_position()[0] > 400)
        # The release's stop, however late a loaded machine delivers it.
        end = time.monotonic() + 30
        while time.monotonic() < end and "executed stopped: stop command" not in sim_text()[mark:]:
            time.sleep(0.05)
        after_jog = sim_text()[mark:]
        if "frame 18" not in after_jog or "executed stopped: stop command" not in after_jog:
            fail("the release sent no stop", logs())
        # A record cut by the stop is not logged as executed: the position tells.
        stopped_at = sim_position()
        if stopped_at[0] <= 0 or stopped_at[1:] != [0, 0]:
            fail(f"the jog did not move X alone: {stopped_at}", logs())
        time.sleep(1.0)
        if sim_position() != stopped_at:
            fail(f"the machine did not stand after the release: {stopped_at}", logs())
        tail = after_jog[after_jog.index("executed stopped: stop command"):]
        if "executed move" in tail:
            fail("a record of the jog ran after the stop", logs())

        # Back to the zero point over the safe height.
        mark = len(sim_text())
        click("approach_button")
        # The popup is there when the program can say where its entry is.
        end = time.monotonic() + 30
        while time.monotonic() < end and ask(program, "where Nullpunkt XYZ") in (None, "where none"):
            time.sleep(0.1)
        click("Nullpunkt XYZ")
        # Done when the tool coordinates show the zero point and the machine stands.
        end = time.monotonic() + 30
        tool = None
        while time.monotonic() < end:
            fields = (ask(program, "positions") or "").split()
            tool = fields[1:4]
            if len(fields) == 7 and all(re.fullmatch(r"-?0,00mm", t) for t in tool):
                break
            time.sleep(0.3)
        else:
            fail(f"the tool did not reach the zero point: {tool}", logs())
        time.sleep(0.5)
        # An axis that stays put takes no step: the Z moves move Z alone and
        # the move across no Z.
        moves = moves_since(mark)
        kinds = []
        for dx, dy, dz in moves:
            plane = dx != 0 or dy != 0
            kind = "XY" if plane and dz == 0 else "XYZ" if plane else "Z+" if dz > 0 else "Z-"
            if not kinds or kinds[-1] != kind:
                kinds.append(kind)
        if kinds != ["Z+", "XY", "Z-"]:
            fail(f"the approach did not go Z up, XY, Z down: {kinds} {moves}", logs())

        if ask(program, "close", timeout=10) != "closed":
            fail("milling window did not close", logs())
        program.stdin.write("quit\n")
        program.stdin.flush()
        if program.wait(timeout=20) != 0:
            fail("program did not end cleanly", logs())
        sim.stdin.write("quit\n")
        sim.stdin.flush()
        sim.wait(timeout=10)
        if "VIOLATION" in sim_text():
            fail("protocol violation", logs())
        print("jogged to X", stopped_at[0], "steps; approach", kinds)
    finally:
        for proc in (program, sim):
            if proc.poll() is None:
                proc.kill()


if __name__ == "__main__":
    main()
