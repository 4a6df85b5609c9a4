#!/usr/bin/env python3
"""End to end: the machine windows of the menu "Extras" and the jog test
display, driven by real mouse clicks and typed keys against the simulated
controller. "Koordinaten anfahren" takes the tool to the typed X 10, Y -2,5
(the controller ends 10 mm and -2,5 mm away in its steps), and a typed
"12.5" goes to 12,5 mm, never ten times as far; "Antasten" with diameter 6
"von links" makes the tool X read -3,00 mm; "Werkstückjustage" is led through
its steps with the machine on R1 throughout: R2 is refused while the machine
still stands where R1 was taken, the wizard stays at its step and the drawing
is unchanged. In the parameter window "Weg pro Umdrehung X" emptied and
"5" typed gives 5 mm per revolution: a relative move of 10 mm on X is then
3200 steps.
Before them the jog test display, opened by its developer line, ticks and,
once its reset jumps the input position, moves X on the controller at the
jog width "0,1 mm". Runs under a virtual X display.

    machine_extras.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun, xdotool  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-extras-")

    def place(name, seconds=30):
        answer = [None]

        def found():
            a = run.ask(f"place {name}")
            answer[0] = a
            return a is not None and a != "place none"

        run.until(f"no control {name!r} in any window", found, seconds)
        return answer[0].split()[1:3]

    def click_in_window(name):
        x, y = place(name)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    def state(name):
        answer = run.ask(f"state {name}") or "state none"
        return answer[len("state "):]

    def type_into(name, text):
        """Clicks the field, selects its text and types over it; Tab leaves
        it, which applies the field's rules."""
        click_in_window(name)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", "--", text)
        xdotool("key", "Tab")

    def menu_entry(menu, entry):
        run.raise_main_window()
        run.click(menu)
        x, y = run.place(entry)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    def tool_xy():
        fields = (run.ask("positions") or "").split()
        return tuple(fields[1:3]) if len(fields) == 7 else None

    def standing_at(steps):
        """The controller stands within one step of steps (X, Y)."""
        got = run.sim_position()
        return all(abs(g - s) <= 1 for g, s in zip(got[:2], steps))

    try:
        run.open_milling_window()

        # The jog test display at the jog width "0,1 mm" (the fourth entry).
        run.click("distance_list")
        xdotool("key", "Down", "Down", "Down", "Return")
        run.until("the jog width is not 0,1 mm", lambda: state("distance_list").endswith(" 0,1 mm"), 10)
        if run.ask("jogtest") != "jogtest ok":
            run.fail("the jog test display did not open")
        place("move_list")
        before = run.sim_position()
        mark = len(run.sim_text())
        click_in_window("jog_test_reset")
        run.until("the jog test display listed no move", lambda: not state("move_list").endswith(": "), 30)
        run.until("the jog test moved X on the controller",
                  lambda: re.search(r"^executed move [1-9]\d* 0 0", run.sim_text()[mark:], re.M) is not None, 30)
        run.until("X did not stand still again", lambda: run.sim_position() == run.sim_position(), 30)
        after = run.sim_position()
        if after[0] <= before[0] or after[1:] != before[1:]:
            run.fail(f"the jog test did not move X alone: {before} -> {after}")
        print("jog test moved X", before[0], "->", after[0], "steps; list", state("move_list"))

        # "Koordinaten anfahren", absolute X 10, Y -2,5.
        menu_entry("Extras", "Koordinaten anfahren")
        type_into("x_field", "10")
        type_into("y_field", "-2,5")
        if (state("x_field"), state("y_field")) != ("enabled 10", "enabled -2,5"):
            run.fail(f"the fields read {state('x_field')!r} {state('y_field')!r}")
        click_in_window("go_button")
        target = (round(10 * STEPS_PER_MM), round(-2.5 * STEPS_PER_MM))
        run.until(f"the controller did not reach {target}", lambda: standing_at(target))
        run.until("the tool did not read X 10, Y -2,5", lambda: tool_xy() == ("10,00mm", "-2,50mm"), 30)

        # A point typed as the decimal separator: 12,5 mm, not 125 mm.
        type_into("x_field", "12.5")
        typed = state("x_field")
        if typed not in ("enabled 12,5", "enabled 125"):
            run.fail(f"the field reads {typed!r} after typing 12.5")
        click_in_window("go_button")
        if typed == "enabled 125":
            run.fail("the typed point was dropped: 12.5 became 125")
        target = (round(12.5 * STEPS_PER_MM), round(-2.5 * STEPS_PER_MM))
        run.until(f"the controller did not reach {target}", lambda: standing_at(target))
        run.until("the tool did not read X 12,5", lambda: tool_xy() == ("12,50mm", "-2,50mm"), 30)
        far = run.sim_position()[0]
        if abs(far) > round(13 * STEPS_PER_MM):
            run.fail(f"X went to {far} steps")

        # "Antasten" by the diameter: 6 mm from the left gives tool X -3,00.
        menu_entry("Extras", "Antasten")
        click_in_window("über Durchmesser")
        type_into("diameter", "6")
        if state("diameter") != "enabled 6":
            run.fail(f"the diameter reads {state('diameter')!r}")
        click_in_window("from_left")
        run.until("the tool X did not read -3,00 mm", lambda: (tool_xy() or ("",))[0] == "-3,00mm", 30)

        # "Werkstückjustage" with the machine on one spot: R1 is taken there,
        # R2 is refused while the machine has not left R1.
        objects = run.ask("objects")
        menu_entry("Extras", "Werkstückjustage")
        for step, button in ((1, "next_to_r1"), (2, "take_r1"), (3, "take_r2")):
            if not state(f"step{step}").startswith("enabled Schritt"):
                run.fail(f"the wizard is not at step {step}: {state(f'step{step}')!r}")
            click_in_window(button)
        run.until("the wizard gave no message", lambda: state("message_text") != "none", 30)
        said = state("message_text")
        if "R2 ist noch nicht angefahren" not in said:
            run.fail(f"R2 taken on R1 was not refused: {said!r}")
        run.click("OKButton")
        if not state("step3").startswith("enabled Schritt"):
            run.fail(f"the wizard left its step after the refusal: {state('step3')!r}")
        if run.ask("objects") != objects:
            run.fail(f"the refused alignment changed the drawing: {objects} -> {run.ask('objects')}")
        print("Werkstückjustage said:", said)

        # The parameter window, its first edit since the start: "Weg pro
        # Umdrehung X" emptied shows its fallback "0,000" selected, so "5"
        # replaces it (never "0,0005"); OK takes 5 mm per revolution, and a
        # relative move of 10 mm on X is then 10 / 5 x 1600 steps.
        menu_entry("Einstellungen", "Parameter")
        click_in_window("Maschine")
        travel = "Weg pro Umdrehung X"
        click_in_window(travel)
        xdotool("key", "ctrl+a")
        xdotool("key", "BackSpace")
        if state(travel) != "enabled 0,000":
            run.fail(f"the emptied field reads {state(travel)!r}")
        xdotool("type", "5")
        if state(travel) != "enabled 5":
            run.fail(f"the key 5 after the fallback gave {state(travel)!r}")
        click_in_window("ok_button")
        run.until("OK did not take the parameters", lambda: state("ok_button") == "none", 30)
        menu_entry("Extras", "Koordinaten anfahren")
        click_in_window("relative_option")
        type_into("x_field", "10")
        type_into("y_field", "0")
        start = run.sim_position()
        click_in_window("go_button")
        target = (start[0] + round(10 * 1600 / 5), start[1])
        run.until(f"the controller did not reach {target} from {start}", lambda: standing_at(target))
        print("Weg pro Umdrehung X 5: 10 mm relative moved X", start[0], "->", run.sim_position()[0], "steps")

        run.finish()
    finally:
        run.kill()


if __name__ == "__main__":
    main()
