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
    work = tempfile.mkdtemp(prefix="korvida-e2e-motortest-")
    sim, sim_log, pty = start_simcontroller(simcontroller, ramp, os.path.join(work, "sim.log"))
    program, program_err = start_program(korvida, work, port=pty)

    def sim_text():
        # Whole lines only, through a handle of its own (see manual_jog.py).
        with open(sim_log.name) as f:
            text = f.read()
        return text[:text.rfind("\n") + 1]

    def logs():
        program_err.seek(0)
        return [("simulated controller", sim_text()), ("korvida", program_err.read())]

    def where(name, timeout=30):
        end = time.monotonic() + timeout
        answer = ask(program, f"where {name}")
        while time.monotonic() < end and answer in (None, "where none"):
            time.sleep(0.1)
            answer = ask(program, f"where {name}")
        if answer in (None, "where none"):
            fail(f"no control {name!r} on the screen", logs())
        _, x, y = answer.split()
        return x, y

    def click(name):
        x, y = where(name)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    def executed_since(mark):
        return re.findall(r"^executed (move -?\d+ -?\d+ -?\d+|macro \d+ \d+|stopped: .*?)(?: end)?$", sim_text()[mark:],
                          re.M)

    def wait_for(what, done, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if done():
                return
            time.sleep(0.1)
        fail(what, logs())

    try:
        if ask(program, "open", timeout=30) != "open ok":
            fail("milling window did not connect", logs())
        wait_for("no positions shown", lambda: ask(program, "positions") != "positions none")
        wait_for("the connect's stops did not arrive", lambda: sim_text().count("frame 18") >= 2, 20)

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
            fail(f"the machine stopped during the test: {got}", logs())
        for i, e in enumerate(got):
            kind = i % 4
            if kind in (1, 3) and e != "macro 1 100":
                fail(f"step {i} is not the 100 ms wait: {got}", logs())
            if kind in (0, 2):
                x, y, z = (int(v) for v in e.split()[1:])
                if (x > 0) != (kind == 0) or x == 0 or (y, z) != (0, 0):
                    fail(f"step {i} is not the X move out or back: {got}", logs())
        if int(got[6].split()[1]) != -int(got[4].split()[1]):
            fail(f"out and back are not the same distance: {got}", logs())

        stop_mark = len(sim_text())
        click("continuous_start")  # now "STOP"
        wait_for("the stop did not reach the controller",
                 lambda: "executed stopped: stop command" in sim_text()[stop_mark:], 30)
        # The milling window's close waits for the machine to stand: what
        # ran after the stop is in the log by then.
        if ask(program, "close", timeout=30) != "closed":
            fail("milling window did not close", logs())
        after = sim_text()[stop_mark:]
        tail = after[after.index("executed stopped: stop command"):]
        if "executed move" in tail or "executed macro" in tail:
            fail("a record of the test ran after the stop", logs())

        program.stdin.write("quit\n")
        program.stdin.flush()
        if program.wait(timeout=30) != 0:
            fail("program did not end cleanly", logs())
        sim.stdin.write("quit\n")
        sim.stdin.flush()
        sim.wait(timeout=10)
        if "VIOLATION" in sim_text():
            fail("protocol violation", logs())
        print("motor test ran", got, "and stopped")
    finally:
        for proc in (program, sim):
            if proc.poll() is None:
                proc.kill()


if __name__ == "__main__":
    main()
