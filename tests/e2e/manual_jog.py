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
import time

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun  # noqa: E402


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-jog-")
    sim_text, sim_position, fail, click = run.sim_text, run.sim_position, run.fail, run.click

    def moves_since(mark):
        """The executed moves after the log's first `mark` characters."""
        return [tuple(int(v) for v in m) for m in
                re.findall(r"^executed move (-?\d+) (-?\d+) (-?\d+)", sim_text()[mark:], re.M)]

    try:
        run.open_milling_window()

        # Endless jog X+: pressed for a while, then released.
        mark = len(sim_text())
        click("jog_button_3", hold_until=lambda: sim_position()[0] > 400)
        # The release's stop, however late a loaded machine delivers it.
        end = time.monotonic() + 30
        while time.monotonic() < end and "executed stopped: stop command" not in sim_text()[mark:]:
            time.sleep(0.05)
        after_jog = sim_text()[mark:]
        if "frame 18" not in after_jog or "executed stopped: stop command" not in after_jog:
            fail("the release sent no stop")
        # A record cut by the stop is not logged as executed: the position tells.
        stopped_at = sim_position()
        if stopped_at[0] <= 0 or stopped_at[1:] != [0, 0]:
            fail(f"the jog did not move X alone: {stopped_at}")
        time.sleep(1.0)
        if sim_position() != stopped_at:
            fail(f"the machine did not stand after the release: {stopped_at}")
        tail = after_jog[after_jog.index("executed stopped: stop command"):]
        if "executed move" in tail:
            fail("a record of the jog ran after the stop")

        # Back to the zero point over the safe height.
        mark = len(sim_text())
        click("approach_button")
        # The popup is there when the program can say where its entry is.
        end = time.monotonic() + 30
        while time.monotonic() < end and run.ask("where Nullpunkt XYZ") in (None, "where none"):
            time.sleep(0.1)
        click("Nullpunkt XYZ")
        # Done when the tool coordinates show the zero point and the machine stands.
        end = time.monotonic() + 30
        tool = None
        while time.monotonic() < end:
            fields = (run.ask("positions") or "").split()
            tool = fields[1:4]
            if len(fields) == 7 and all(re.fullmatch(r"-?0,00mm", t) for t in tool):
                break
            time.sleep(0.3)
        else:
            fail(f"the tool did not reach the zero point: {tool}")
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
            fail(f"the approach did not go Z up, XY, Z down: {kinds} {moves}")

        run.finish()
        print("jogged to X", stopped_at[0], "steps; approach", kinds)
    finally:
        run.kill()


if __name__ == "__main__":
    main()
