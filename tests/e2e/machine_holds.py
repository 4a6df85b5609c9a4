#!/usr/bin/env python3
"""End to end: the machine's holds, by real clicks against the simulated
controller.
- "Referenzfahrt" with the default parameters, where no axis uses a
  reference switch, sends nothing and says so, in a message and in
  "Meldungen".
- "Anfahren" clicked while a 10 mm jog still runs: once the jog ends, the
  machine goes to the typed coordinate.
- An emergency stop, pressed and released: a move planned before its "OK"
  puts nothing on the line, not even after the "OK"; one planned after it
  runs.
- X with a reference switch of its own at "- Ende" and its "+" limit switch
  3,75 mm ahead: the move off the reference end runs into the limit switch,
  and the run ends with "Referenzfahrt abgebrochen: Endschalter +X
  angefahren. Die Position wurde nicht gesetzt.", the alarm "Freifahren" and
  no position set (no command 11).
- With a drawing open, the "+X" limit switch hit and then the emergency
  stop pressed: a click on "Frässtart" and one on a jog button each send
  nothing (no record, no command 2) and a message names the cause; after
  "Freifahren" and after "OK" the jog moves 10 mm.
- "Frässtart" clicked during a reference run is refused with its message:
  no command 2, and only the reference run's own X moves run.
Runs under a virtual X display.

    machine_holds.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from e2e_driving import ControllerRun, import_dxf, polyline, work_folder, x_reference_switch, xdotool  # noqa: E402

STEPS_PER_MM = 1600 / 3.0  # the built-in axis resolution: 1600 steps per 3 mm
NOTHING_TO_REFERENCE = "Für keine Achse ist ein Referenzschalter eingestellt. Es wurde nichts referenziert."
LIMIT_IN_REFERENCE_RUN = "Referenzfahrt abgebrochen: Endschalter +X angefahren. Die Position wurde nicht gesetzt."


class Window:
    """The controls of every window of a run, found by name."""

    def __init__(self, run):
        self.run = run

    def state(self, name):
        return (self.run.ask(f"state {name}") or "state none")[len("state "):]

    def place(self, name):
        answer = [None]

        def found():
            answer[0] = self.run.ask(f"place {name}")
            return answer[0] not in (None, "place none")

        self.run.until(f"no control {name!r} in any window", found, 30)
        return answer[0].split()[1:3]

    def click(self, name):
        x, y = self.place(name)
        xdotool("mousemove", x, y)
        xdotool("click", "1")

    def top_level_of(self, name):
        """The X window that shows the control name (the pointer names it)."""
        x, y = self.place(name)
        xdotool("mousemove", x, y)
        where = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True,
                               text=True).stdout
        return dict(line.split("=", 1) for line in where.split())["WINDOW"]

    def type_into(self, name, text):
        """Selects the field's text and types over it; Tab applies it."""
        self.click(name)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", "--", text)
        xdotool("key", "Tab")

    def message(self):
        """The text of the message box the run waits for, then its "OK"."""
        self.run.until("no message", lambda: self.state("message_text") != "none", 60)
        said = self.state("message_text").split(" ", 1)[1]
        self.run.click("OKButton")
        self.run.until("the message stayed", lambda: self.state("message_text") == "none", 30)
        return said


def frames(text, code):
    return re.findall(rf"^frame {code}\b", text, re.M)


def reference_run(run, window, expected):
    """Starts "Referenzfahrt" on its page and answers the message it ends
    with, which must read expected; gives what the controller got meanwhile."""
    window.click("Referenz")
    mark = len(run.sim_text())
    run.until("the reference button takes no click",
              lambda: window.state("reference_run_button").startswith("enabled"))
    window.click("reference_run_button")
    said = window.message()
    if said != expected:
        run.fail(f"the reference run said {said!r}")
    print("Referenzfahrt:", said)
    return run.sim_text()[mark:]


def nothing_to_reference(run, window):
    sent = reference_run(run, window, NOTHING_TO_REFERENCE)
    if NOTHING_TO_REFERENCE not in window.state("message_list"):
        run.fail(f"\"Meldungen\" shows {window.state('message_list')!r}")
    if any(frames(sent, code) for code in (11, 35, 36, 40, 50)) or "executed move" in sent:
        run.fail("the reference run without a switch sent its commands")


def move_to_coordinate_after_jog(run, window):
    window.click("distance_list")
    xdotool("key", "Down", "Return")
    run.until("the jog width is not 10 mm", lambda: window.state("distance_list").endswith(" 10 mm"), 10)
    run.raise_main_window()
    run.click("Extras")
    run.click("Koordinaten anfahren")
    window.type_into("x_field", "25")
    window.type_into("y_field", "0")
    # No window manager places the windows: the dialog goes below the
    # others and the milling window on top, so that no click lands on
    # another window.
    xdotool("windowmove", window.top_level_of("go_button"), 300, 800)
    xdotool("windowraise", window.top_level_of("message_list"))
    start = run.sim_position()
    jog_end = start[0] + round(10 * STEPS_PER_MM)
    window.click("jog_button_3")
    run.until("the jog did not start", lambda: run.sim_position()[0] != start[0], 30)
    window.click("go_button")
    clicked_at = run.sim_position()[0]
    if clicked_at >= jog_end:
        run.fail(f"the jog had ended before \"Anfahren\": X {clicked_at} steps")
    target = round(25 * STEPS_PER_MM)
    run.until(f"the machine did not reach X {target}",
              lambda: abs(run.sim_position()[0] - target) <= 1 and run.sim_position()[1] == start[1], 120)
    run.until("the tool did not read X 25", lambda: (run.ask("positions") or "").split()[1:2] == ["25,00mm"], 30)
    print(f"Anfahren at X {clicked_at} of the jog's {jog_end} steps: X {run.sim_position()[0]}")


def emergency_stop_holds_until_ok(run, window):
    start = run.sim_position()
    lifts = len(frames(run.sim_text(), 46))
    run.script("estop on")
    run.until("the emergency stop shows no alarm", lambda: "NOT-AUS" in window.state("alarm_text"), 30)
    run.script("estop off")
    run.until("the released emergency stop sent no 46", lambda: len(frames(run.sim_text(), 46)) > lifts, 30)
    mark = len(run.sim_text())
    answer = run.ask("plan 0 0 0 400000 0 0 400000")
    if not answer.startswith("plan held"):
        run.fail(f"the move asked before the alarm's OK: {answer!r}")
    if "executed move" in run.sim_text()[mark:] or run.sim_position() != start:
        run.fail("a move went out before the alarm's OK")
    run.click("alarm_button")
    run.until("the alarm stayed after its OK", lambda: window.state("alarm_frame") == "none", 30)
    # A move planned now runs; had the one before the OK been kept, it
    # would run first and X would end twice as far.
    if run.ask("plan 0 0 0 400000 0 0 400000") != "planned 1 records":
        run.fail("the move after the OK was not planned")
    run.until("the move after the OK did not run", lambda: "executed move" in run.sim_text()[mark:], 60)
    moved = run.sim_position()[0] - start[0]
    one_move = round(10 * STEPS_PER_MM)  # 400000 model units
    # The planner carries the fraction of a step left by earlier moves: the
    # one move is 5333 or 5334 steps, two would be twice that.
    if abs(moved - one_move) > 1:
        run.fail(f"X moved {moved} steps after the OK, not the {one_move} of the one move")
    print("emergency stop: before the OK", answer, "- after it X moved", moved)


def sim_status(run):
    """The controller's status line: records received, executed count,
    position."""
    before = run.sim_text().count("\nrecords ")
    run.script("status")
    run.until("no status line from the simulated controller",
              lambda: run.sim_text().count("\nrecords ") > before, 30)
    return [l for l in run.sim_text().splitlines() if l.startswith("records ")][-1].split()


def records_received(run):
    return int(sim_status(run)[1])


def polls_answered(run, mark, count=3):
    """Until the controller has taken count more port polls after mark: what
    a click would have sent has reached it by then."""
    run.until("the port polls stopped", lambda: len(frames(run.sim_text()[mark:], 30)) >= count, 30)


def refused_click(run, window, name, caption, cause):
    """A click on name while an alarm holds the machine: its message names
    cause, and no record and no command 2 reach the controller."""
    records = records_received(run)
    mark = len(run.sim_text())
    window.click(name)
    said = window.message()
    polls_answered(run, mark)
    sent = run.sim_text()[mark:]
    if cause not in said:
        run.fail(f"{caption} under {cause!r} said {said!r}")
    if frames(sent, 2) or records_received(run) != records or "executed move" in sent:
        run.fail(f"{caption} under {cause!r} sent to the controller: {records_received(run) - records} records, "
                 f"{len(frames(sent, 2))} commands 2")
    print(f"{caption} under {cause}: {said}")


def jog_moves(run, window, after):
    start = run.sim_position()
    window.click("jog_button_3")
    # Give or take the backlash a turn of direction adds.
    target = start[0] + round(10 * STEPS_PER_MM)
    run.until(f"no 10 mm jog from X {start[0]} after {after}",
              lambda: abs(run.sim_position()[0] - target) <= round(0.1 * STEPS_PER_MM), 60)
    print(f"after {after}: the jog moved X from {start[0]} to {run.sim_position()[0]}")


def starts_held_by_alarms(argv):
    drawing = import_dxf(argv[3], work_folder("korvida-e2e-holds-drawing-"), polyline([(0, 0), (4, 0), (4, 4)]))
    run = ControllerRun(argv, "korvida-e2e-holds-starts-", own_folder=True,
                        params=lambda path: x_reference_switch(path, limit_switch_is_it=False),
                        args=("--open", drawing))
    window = Window(run)
    try:
        run.open_milling_window()
        window.click("distance_list")
        xdotool("key", "Down", "Return")
        run.until("the jog width is not 10 mm", lambda: window.state("distance_list").endswith(" 10 mm"), 10)

        # X runs by itself onto its "+" limit switch 2 mm ahead.
        x_switch = run.sim_position()[0] + round(2 * STEPS_PER_MM)
        run.script(f"switch limit 1 {x_switch}")
        run.script(f"move 0 {round(3 * STEPS_PER_MM)} 4000")
        run.until("no alarm for the limit switch", lambda: "Freifahren" in window.state("alarm_button"), 30)
        for name, caption in (("start_button", "Frässtart"), ("jog_button_3", "a jog")):
            refused_click(run, window, name, caption, "Endschalter +X angefahren")
        run.until("X is not on its switch", lambda: run.sim_position()[0] >= x_switch, 30)
        window.click("alarm_button")
        run.until("the free run did not end the alarm", lambda: window.state("alarm_frame") == "none", 90)
        run.script("switch off")
        jog_moves(run, window, "Freifahren")

        lifts = len(frames(run.sim_text(), 46))
        run.script("estop on")
        run.until("no alarm for the emergency stop", lambda: "NOT-AUS" in window.state("alarm_text"), 30)
        for name, caption in (("start_button", "Frässtart"), ("jog_button_3", "a jog")):
            refused_click(run, window, name, caption, "NOT-AUS")
        if len(frames(run.sim_text(), 46)) != lifts:
            run.fail("the controller's stop was lifted while the emergency stop was pressed")
        run.script("estop off")
        run.until("the released emergency stop sent no 46", lambda: len(frames(run.sim_text(), 46)) > lifts, 30)
        window.click("alarm_button")
        run.until("the alarm stayed after its OK", lambda: window.state("alarm_frame") == "none", 30)
        jog_moves(run, window, "OK")

        # A reference run: off X's own switch 15 mm, then the search down
        # to it 10 mm below where it started.
        x = run.sim_position()[0]
        run.script(f"switch ref 0 {x - round(10 * STEPS_PER_MM)} minus")
        window.click("Referenz")
        run.until("the reference button takes no click",
                  lambda: window.state("reference_run_button").startswith("enabled"))
        mark = len(run.sim_text())
        window.click("reference_run_button")
        run.until("the reference run did not move", lambda: run.sim_position()[0] != x, 30)
        window.click("start_button")
        said = window.message()
        if not said.startswith("Frässtart nicht möglich"):
            run.fail(f"Frässtart during the reference run said {said!r}")
        run.until("the reference run did not set X", lambda: frames(run.sim_text()[mark:], 11), 120)
        run.until("the reference run did not end",
                  lambda: window.state("reference_run_button").startswith("enabled"), 120)
        polls_answered(run, len(run.sim_text()))
        sent = run.sim_text()[mark:]
        off_x = [l for l in sent.splitlines() if re.match(r"executed move -?\d+ (?!0 0\b)", l)]
        if frames(sent, 2) or off_x:
            run.fail(f"Frässtart during the reference run sent {len(frames(sent, 2))} commands 2, moves {off_x}")
        print("Frässtart during the reference run:", said)
        run.finish()
    finally:
        run.kill()


def false_home_refused(argv):
    run = ControllerRun(argv, "korvida-e2e-holds-ref-", own_folder=True, 
                        params=lambda path: x_reference_switch(path, limit_switch_is_it=False))
    window = Window(run)
    try:
        run.open_milling_window()
        run.script(f"switch ref 0 {-round(2 * STEPS_PER_MM)} minus")
        run.script(f"switch limit 1 {round(3.75 * STEPS_PER_MM)}")
        if frames(reference_run(run, window, LIMIT_IN_REFERENCE_RUN), 11):
            run.fail("the reference run set X's position")
        if "Freifahren" not in window.state("alarm_button"):
            run.fail(f"the alarm button reads {window.state('alarm_button')!r}")
        run.end()
    finally:
        run.kill()


def main():
    run = ControllerRun(sys.argv, "korvida-e2e-holds-", sim_options=("--time-scale", "0.25"))
    window = Window(run)
    try:
        run.open_milling_window()
        nothing_to_reference(run, window)
        move_to_coordinate_after_jog(run, window)
        emergency_stop_holds_until_ok(run, window)
        run.finish()
    finally:
        run.kill()
    false_home_refused(sys.argv)
    starts_held_by_alarms(sys.argv)


if __name__ == "__main__":
    main()
