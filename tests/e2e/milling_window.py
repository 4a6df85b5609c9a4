#!/usr/bin/env python3
"""End to end: the program opens its milling window against the simulated
controller on a pseudo-terminal, shows the moving axis in its position
display, sends a straight move its planner made and sees the machine arrive,
and closes cleanly. Runs under a virtual X display (on_virtual_display.py).

    milling_window.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driving import ask, machine_files, start_program, start_simcontroller, work_folder  # noqa: E402


def fail(message, logs=()):
    print("FAIL:", message)
    for name, text in logs:
        print(f"--- {name} ---\n{text[-4000:]}")
    sys.exit(1)


def main():
    korvida, simcontroller, tool = sys.argv[1:4]
    ramp = machine_files(korvida, tool)
    work = work_folder("korvida-e2e-")
    sim, sim_log, pty = start_simcontroller(simcontroller, ramp, os.path.join(work, "sim.log"))
    program, program_err = start_program(korvida, work, port=pty)

    def logs():
        sim_log.seek(0)
        program_err.seek(0)
        return [("simulated controller", sim_log.read()), ("korvida", program_err.read())]

    try:
        answer = ask(program, "open")
        if answer != "open ok":
            fail(f"milling window did not connect: {answer!r}", logs())

        # The window takes input once the ramp upload is through.
        end = time.monotonic() + 60
        positions = ask(program, "positions")
        while positions == "positions none" and time.monotonic() < end:
            time.sleep(0.2)
            positions = ask(program, "positions")
        if not positions or positions == "positions none":
            fail("no position display after the upload", logs())

        # The two stops of the connect reach the controller after the upload;
        # the axis moves only after them.
        end = time.monotonic() + 20
        while time.monotonic() < end and logs()[0][1].count("frame 18") < 2:
            time.sleep(0.1)
        sim_log.seek(0, os.SEEK_END)

        # 4000 steps at 1600 steps per 3 mm: 7,50 mm on X.
        sim.stdin.write("move 0 4000 2000\n")
        sim.stdin.flush()
        seen = []
        end = time.monotonic() + 20
        while time.monotonic() < end:
            fields = (ask(program, "positions") or "").split()
            if len(fields) == 7:
                mr_x = fields[4]
                if not seen or seen[-1] != mr_x:
                    seen.append(mr_x)
                if mr_x == "7,50mm":
                    break
            time.sleep(0.1)
        if not seen or seen[-1] != "7,50mm":
            fail(f"machine X never showed 7,50mm: {seen}", logs())
        if len(seen) < 3:
            fail(f"no positions shown on the way: {seen}", logs())
        for text in seen:
            if not re.fullmatch(r"-?\d+,\d\dmm", text):
                fail(f"position text {text!r} is not millimetres with a decimal comma", logs())

        # The program's own planner: 10 mm more on X (5333 steps and a third,
        # the third kept as the remainder) as motion records on the link.
        answer = ask(program, "plan 300000 0 0 700000 0 0 400000")
        if answer != "planned 1 records":
            fail(f"straight move not planned: {answer!r}", logs())
        end = time.monotonic() + 20
        shown = None
        while time.monotonic() < end and shown != "17,50mm":
            fields = (ask(program, "positions") or "").split()
            shown = fields[4] if len(fields) == 7 else None
            time.sleep(0.1)
        if shown != "17,50mm":
            fail(f"machine X did not reach 17,50mm after the planned move: {shown!r}", logs())

        if ask(program, "close") != "closed":
            fail("milling window did not close", logs())
        program.stdin.write("quit\n")
        program.stdin.flush()
        try:
            code = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("program did not end", logs())
        if code != 0:
            fail(f"program ended with {code}", logs())

        sim.stdin.write("quit\n")
        sim.stdin.flush()
        sim.wait(timeout=10)
        text = logs()[0][1]
        if "ramp matches the expected reloads" not in text:
            fail("the ramp upload did not match the ramp file", logs())
        if "VIOLATION" in text:
            fail("protocol violation", logs())
        print("positions seen:", " ".join(seen), "; after the planned move:", shown)
    finally:
        for proc in (program, sim):
            if proc.poll() is None:
                proc.kill()


if __name__ == "__main__":
    main()
