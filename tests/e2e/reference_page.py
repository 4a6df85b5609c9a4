#!/usr/bin/env python3
"""End to end: the milling window's page "Referenz" and its alarm button,
driven by real mouse clicks against the simulated controller, whose switches
follow its axes. X runs into its "+ Ende" limit switch: the alarm shows
"Freifahren"; the switch opening by itself leaves the stop; a click on
"Freifahren" moves X 20 mm back off the switch and lifts it. "Werkzeuglänge
messen" lowers the tool onto the sensor and takes the tool length (the tool
Z then reads about the clearance above the sensor's back-off point);
"manuell Referenz" tells the controller the three axis positions. Runs under
a virtual X display.

    reference_page.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ask, machine_files, start_program, start_simcontroller, xdotool  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm


def fail(message, logs=()):
    print("FAIL:", message)
    for name, text in logs:
        print(f"--- {name} ---\n{text[-4000:]}")
    sys.exit(1)


def main():
    korvida, simcontroller, tool = sys.argv[1:4]
    ramp = machine_files(korvida, tool)
    work = tempfile.mkdtemp(prefix="korvida-e2e-ref-")
    sim, sim_log, pty = start_simcontroller(simcontroller, ramp, os.path.join(work, "sim.log"))
    program, program_err = start_program(korvida, work, port=pty)

    def sim_text():
        with open(sim_log.name) as f:
            text = f.read()
        return text[:text.rfind("\n") + 1]

    def logs():
        program_err.seek(0)
        return [("simulated controller", sim_text()), ("korvida", program_err.read())]

    def script(line):
        sim.stdin.write(line + "\n")
        sim.stdin.flush()

    def sim_position():
        before = sim_text().count("\nrecords ")
        script("status")
        end = time.monotonic() + 30
        while time.monotonic() < end:
            lines = [l for l in sim_text().splitlines() if l.startswith("records ")]
            if len(lines) > before:
                fields = lines[-1].split()
                return [int(fields[5]), int(fields[6]), int(fields[7])]
            time.sleep(0.05)
        fail("no status line from the simulated controller", logs())

    def until(what, check, seconds=60):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if check():
                return
            time.sleep(0.1)
        fail(what, logs())

    def where(name):
        answer = ask(program, f"where {name}")
        return None if not answer or answer == "where none" else answer.split()[1:3]

    def click(name):
        until(f"no control {name!r} on the screen", lambda: where(name) is not None, 30)
        x, y = where(name)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    def machine_x_mm():
        fields = (ask(program, "positions") or "").split()
        if len(fields) != 7:
            return None
        return float(fields[4].replace("mm", "").replace(".", "").replace(",", "."))

    def tool_z():
        fields = (ask(program, "positions") or "").split()
        return fields[3] if len(fields) == 7 else None

    try:
        if ask(program, "open", timeout=30) != "open ok":
            fail("milling window did not connect", logs())
        until("no positions", lambda: ask(program, "positions") != "positions none")
        until("the connect's stops", lambda: sim_text().count("frame 18") >= 2, 20)
        click("Referenz")
        until("the page Referenz did not show", lambda: where("reference_run_button") is not None, 20)

        # X+ 2 mm ahead; the axis runs onto it by itself.
        x_switch = round(2 * STEPS_PER_MM)
        script(f"switch limit 1 {x_switch}")
        script(f"move 0 {2 * x_switch} 4000")
        until("no alarm with Freifahren", lambda: where("alarm_button") is not None)
        # Off the switch by itself: the stop stays, nothing lifts it.
        lifts = sim_text().count("frame 46")
        script(f"move 0 {-x_switch} 4000")
        until("the switch did not open", lambda: sim_position()[0] < x_switch)
        # The program shows the axis off the switch: the controller's port
        # report of the open switch came before that position.
        until("the program did not see the switch open", lambda: (machine_x_mm() or 99) < 2.0)
        if where("alarm_button") is None or sim_text().count("frame 46") != lifts:
            fail("the stop was lifted without the free run", logs())
        # Onto it again, then "Freifahren".
        script(f"move 0 {2 * x_switch} 4000")
        until("the switch did not close again", lambda: sim_position()[0] >= x_switch)
        until("the program did not see the switch closed", lambda: (machine_x_mm() or 0) >= 2.0)
        start_x = sim_position()[0]
        click("alarm_button")
        until("the free run did not lift the stop", lambda: where("alarm_button") is None, 90)
        moved = sim_position()[0] - start_x
        if abs(moved + round(20 * STEPS_PER_MM)) > 2:
            fail(f"the free run moved X by {moved} steps, not 20 mm back", logs())

        # Tool length: the sensor 5 mm above the machine's Z zero.
        script(f"switch sensor {round(5 * STEPS_PER_MM)}")
        mark = len(sim_text())
        click("tool_length_button")
        until("the measurement did not end", lambda: "frame 50 00" in sim_text()[mark:], 120)
        # Back off 15 mm from the sensor and 1 mm clear: the tool Z reads
        # the clearance, about 1 mm, once the length is taken off.
        until("the tool length was not taken", lambda: (tool_z() or "").replace("mm", "") in
              ("0,99", "1,00", "1,01", "0,98", "1,02"), 60)
        measured_z = tool_z()

        mark = len(sim_text())

        def manual_reference_sent():
            return all(f"frame {c}" in sim_text()[mark:] for c in (11, 12, 13))

        # The tool Z reads the clearance while the measurement still waits
        # for the controller's standstill, and until then the page's buttons
        # are disabled: a click on one does nothing, so it is repeated until
        # it takes (a second "manuell Referenz" only sets the same positions).
        for _ in range(20):
            click("manual_reference_button")
            end = time.monotonic() + 3
            while time.monotonic() < end and not manual_reference_sent():
                time.sleep(0.1)
            if manual_reference_sent():
                break
        until("manuell Referenz sent no positions", manual_reference_sent, 20)

        if ask(program, "close", timeout=10) != "closed":
            fail("milling window did not close", logs())
        program.stdin.write("quit\n")
        program.stdin.flush()
        if program.wait(timeout=20) != 0:
            fail("program did not end cleanly", logs())
        script("quit")
        sim.wait(timeout=10)
        if "VIOLATION" in sim_text():
            fail("protocol violation", logs())
        print("free run", moved, "steps; tool Z", measured_z, "after the measurement")
    finally:
        for proc in (program, sim):
            if proc.poll() is None:
                proc.kill()


if __name__ == "__main__":
    main()
