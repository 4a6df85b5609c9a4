#!/usr/bin/env python3
"""End to end, by real clicks against the simulated controller: the reference
run of X at "- Ende" with the limit switch as the reference switch, set in
the program's default parameter file (a folder of its own holds the program
and that file); the controller gets the switch commands in their order, the
search, the back-off and the clearance, and its X counter ends at the start
of the machine area plus the clearance. Then the firmware update from the
milling window's page "Test" ("Controller" -> "Update controller"): a file
with a character that is not hexadecimal is refused before the port is
touched, and a small valid file goes to the controller's boot loader, which
takes every block, and the window says "Übertragung beendet !". Runs under a
virtual X display.

    reference_and_update.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun, x_reference_switch, xdotool  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm


def frames(text, code):
    """The payloads of the frames of that code in the controller's log."""
    return re.findall(rf"^frame {code}((?: [0-9A-F]{{2}})*)$", text, re.M)


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-refupd-", own_folder=True, params=lambda path: x_reference_switch(path, limit_switch_is_it=True))

    def state(name):
        return (run.ask(f"state {name}") or "state none")[len("state "):]

    def place(name):
        answer = [None]

        def found():
            answer[0] = run.ask(f"place {name}")
            return answer[0] not in (None, "place none")

        run.until(f"no control {name!r} in any window", found, 30)
        return answer[0].split()[1:3]

    def click_place(name):
        x, y = place(name)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    try:
        run.open_milling_window()
        run.click("Referenz")
        # X- 2 mm below where the machine stands.
        run.script(f"switch limit 0 {-round(2 * STEPS_PER_MM)}")
        mark = len(run.sim_text())
        run.until("the reference button takes no click", lambda: state("reference_run_button").startswith("enabled"))
        run.click("reference_run_button")
        run.until("the reference run did not end with limit monitoring on",
                  lambda: "frame 40 01" in run.sim_text()[mark:], 120)
        run.until("the page did not come back after the run",
                  lambda: state("reference_run_button").startswith("enabled"), 60)
        log = run.sim_text()[mark:]
        # The switch commands in their order (the polls between them aside),
        # the moves marked by what the controller ran.
        wanted = re.compile(r"^(frame (?:11|35|36|40|50)\b.*|executed .*)$", re.M)
        steps = []
        for line in wanted.findall(log):
            if line.startswith("executed"):
                if not steps or steps[-1] != "move":
                    steps.append("move")
            else:
                steps.append(line[len("frame "):])
        expected_head = ["40 00", "35 01 01", "36 00", "36 01", "50 01", "move", "36 00", "36 01", "50 01", "move",
                         "36 01"]
        if steps[:11] != expected_head or len(steps) != 15 or not steps[11].startswith("11 ") or \
                steps[12:] != ["50 00", "move", "40 01"]:
            run.fail(f"the reference run's commands: {steps}")
        start = struct.unpack("<i", bytes(int(b, 16) for b in steps[11].split()[1:]))[0]
        if "stopped: trigger" not in log.split("frame 36 00")[1]:
            run.fail("the search did not end at the switch")
        clearance = round(1 * STEPS_PER_MM)
        at = run.sim_position()[0]
        if abs(at - (start + clearance)) > 1:
            run.fail(f"X counter {at}, not the area's start {start} plus the clearance {clearance}")
        print("reference run:", steps, "X at", at)

        # The firmware update: first a file the reader refuses.
        work = run.work
        bad = os.path.join(work, "kaputt.upd")
        with open(bad, "w") as f:
            f.write("12ab\n12G4\n")
        good = os.path.join(work, "firmware.upd")
        with open(good, "w") as f:
            f.write("".join(f"{i:04x}\n" for i in range(130)))
        run.click("Test")
        run.click("controller_menu_button")
        run.click("Update controller")

        def update_with(path):
            # The file dialog holds every other window: X hands the keys to
            # the window under the pointer, so the click that opens it is
            # not synced, and the pointer moves onto the dialog to type.
            x, y = place("update_button")
            xdotool("mousemove", x, y)
            xdotool("click", "1", wait=False)
            run.until("no file dialog", lambda: state("fileNameEdit").startswith("enabled"), 30)
            x, y = place("fileNameEdit")
            xdotool("mousemove", x, y)
            xdotool("type", "--delay", "10", "--", path)
            # The dialog is gone with the Return: its answer is awaited.
            xdotool("key", "Return", wait=False)

        mark = len(run.sim_text())
        update_with(bad)
        run.until("the bad file was not refused", lambda: state("message_text") != "none", 30)
        said = state("message_text")
        if "Zeile 2" not in said:
            run.fail(f"the refusal does not name the line: {said!r}")
        run.click("OKButton")
        if "frame 255" in run.sim_text()[mark:]:
            run.fail("the port was touched for a refused file")

        update_with(good)
        run.until("the transfer did not end", lambda: state("update_status") in (
            "enabled Übertragung beendet !", "disabled Übertragung beendet !") or state("message_text") != "none",
                  120)
        if "Übertragung beendet !" not in state("update_status"):
            run.fail(f"the update failed: {state('message_text')!r}")
        # 130 words: two blocks, the second of two words and padding. The
        # window says it is done once the end mark is written; the loader
        # logs it once it has read it.
        run.until("the boot loader did not take two blocks before the end mark",
                  lambda: "boot loader: end mark after 2 blocks" in run.sim_text(), 30)
        # "OK !" closes the window: the pointer may be over no window then,
        # and the close is awaited instead of the click's sync.
        x, y = place("update_button")
        xdotool("mousemove", x, y)
        xdotool("click", "1", wait=False)
        run.until("the update window did not close", lambda: state("update_status") == "none", 30)
        print("update done; refused first:", said)
        run.end()
    finally:
        run.kill()


if __name__ == "__main__":
    main()
