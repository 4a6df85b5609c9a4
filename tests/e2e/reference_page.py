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

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-ref-")
    sim_text, script, sim_position, until, where, click = (run.sim_text, run.script, run.sim_position, run.until,
                                                           run.where, run.click)

    def machine_x_mm():
        fields = (run.ask("positions") or "").split()
        if len(fields) != 7:
            return None
        return float(fields[4].replace("mm", "").replace(".", "").replace(",", "."))

    def tool_z():
        fields = (run.ask("positions") or "").split()
        return fields[3] if len(fields) == 7 else None

    try:
        run.open_milling_window()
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
            run.fail("the stop was lifted without the free run")
        # Onto it again, then "Freifahren".
        script(f"move 0 {2 * x_switch} 4000")
        until("the switch did not close again", lambda: sim_position()[0] >= x_switch)
        until("the program did not see the switch closed", lambda: (machine_x_mm() or 0) >= 2.0)
        start_x = sim_position()[0]
        click("alarm_button")
        until("the free run did not lift the stop", lambda: where("alarm_button") is None, 90)
        moved = sim_position()[0] - start_x
        if abs(moved + round(20 * STEPS_PER_MM)) > 2:
            run.fail(f"the free run moved X by {moved} steps, not 20 mm back")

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
        # are disabled: the click waits for the button to take it.
        until("manuell Referenz stayed disabled",
              lambda: (run.ask("state manual_reference_button") or "").startswith("state enabled"), 60)
        click("manual_reference_button")
        until("manuell Referenz sent no positions", manual_reference_sent, 20)

        run.finish()
        print("free run", moved, "steps; tool Z", measured_z, "after the measurement")
    finally:
        run.kill()


if __name__ == "__main__":
    main()
