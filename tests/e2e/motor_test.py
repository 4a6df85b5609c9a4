#!/usr/bin/env python3
"""End to end: in the running program, the button "Motortest" on the milling
window's page "Test" opens the motor test window; a real click on the
continuous test's START runs X out, a wait of 100 ms, X back and the wait
again on the simulated controller, over and over; the click on STOP sends the
stop, nothing of the test runs after it, and the window shows START again
only once the machine stands. Runs under a virtual X display.

    motor_test.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun, xdotool  # noqa: E402


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-motortest-")
    sim_text, where, click, wait_for = run.sim_text, run.place, run.click, run.until

    def executed_since(mark):
        return re.findall(r"^executed (move -?\d+ -?\d+ -?\d+|macro \d+ \d+|stopped: .*?)(?: end)?$", sim_text()[mark:],
                          re.M)

    try:
        run.open_milling_window()

        # The milling window's page "Test" and its button.
        click("Test")
        click("motor_test_button")
        # The window is on the screen before the mark: a loaded machine may
        # stall the program while it first shows a window, and the
        # controller's stop for the missing keep-alive then is not the test's.
        x, y = where("continuous_start")
        mark = len(sim_text())
        xdotool("mousemove", x, y)
        xdotool("click", "1")
        # A machine loaded far beyond its cores may starve the program past
        # the controller's keep-alive limit; the controller's stop for it is
        # its own safety at work, not the test's: the groups are then counted
        # from the first move out after that stop.
        def groups():
            got = executed_since(mark)
            while "stopped: keep-alive missing" in got:
                got = got[got.index("stopped: keep-alive missing") + 1:]
                while got and not re.match(r"move [1-9]", got[0]):
                    got = got[1:]
            return got

        # Two whole groups: out, wait, back, wait.
        wait_for("the test did not run two groups", lambda: len(groups()) >= 8)
        # The moves are X alone, out and back by the same steps (the very
        # first may differ by the backlash the machine takes up).
        got = groups()[:8]
        if any(e.startswith("stopped") for e in got):
            run.fail(f"the machine stopped during the test: {got}")
        for i, e in enumerate(got):
            kind = i % 4
            if kind in (1, 3) and e != "macro 1 100":
                run.fail(f"step {i} is not the 100 ms wait: {got}")
            if kind in (0, 2):
                x, y, z = (int(v) for v in e.split()[1:])
                if (x > 0) != (kind == 0) or x == 0 or (y, z) != (0, 0):
                    run.fail(f"step {i} is not the X move out or back: {got}")
        if int(got[6].split()[1]) != -int(got[4].split()[1]):
            run.fail(f"out and back are not the same distance: {got}")

        stop_mark = len(sim_text())
        click("continuous_start")  # now "STOP"
        wait_for("the stop did not reach the controller",
                 lambda: "executed stopped: stop command" in sim_text()[stop_mark:], 30)
        # The milling window's close waits for the machine to stand: what
        # ran after the stop is in the log by then.
        run.close_milling_window()
        after = sim_text()[stop_mark:]
        tail = after[after.index("executed stopped: stop command"):]
        if "executed move" in tail or "executed macro" in tail:
            run.fail("a record of the test ran after the stop")

        run.end()
        print("motor test ran", got, "and stopped")
    finally:
        run.kill()


if __name__ == "__main__":
    main()
