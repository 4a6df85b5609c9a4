#!/usr/bin/env python3
"""End to end: a new drawing, a rectangle drawn with the rectangle tool by
real mouse events, then the milling window against the simulated
controller. The rectangle's layer stays on through the window's conversion
of the parameters (the tool button stands pressed before and after), the
estimate "Fräszeit berechnen" gives a time other than 00 : 00 : 00 without
a note that nothing would be milled, and "Frässtart" mills the rectangle:
at the cutting depth the controller travels the box of the rectangle as
saved (about 40 by 20 mm). Screenshots
go into the work folder (kept with KORVIDA_KEEP_WORK=1). Runs under
on_virtual_display.py with xdotool.

    drawn_layer_job.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import sys
import time

from e2e_driving import MM, CanvasRun, drawing_objects, machine_files, start_simcontroller, work_folder, xdotool


def main():
    korvida, simcontroller, tool = sys.argv[1:4]
    ramp = machine_files(korvida, tool)
    log_path = os.path.join(work_folder("korvida-e2e-layer-sim-"), "sim.log")
    sim, sim_log, pty = start_simcontroller(simcontroller, ramp, log_path, "--time-scale", "20")
    try:
        with CanvasRun([sys.argv[0], korvida, tool], "korvida-e2e-layer-", port=pty) as run:
            drive(run, sim, sim_log)
    finally:
        if sim.poll() is None:
            sim.stdin.write("quit\n")
            sim.stdin.flush()
            sim.wait(timeout=10)


def sim_text(sim_log):
    with open(sim_log.name) as f:
        text = f.read()
    return text[:text.rfind("\n") + 1]


def until(run, what, check, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.1)
    run.fail(what)


def shot(run, name):
    path = os.path.join(run.work, name)
    if run.ask(f"screenshot {path}") != "screenshot ok":
        run.fail(f"no screenshot {name}")
    print("screenshot:", path)


def click_place(run, name):
    xdotool("mousemove", *run.place(name))
    xdotool("click", 1)


def no_message_box(run, when):
    box = run.ask("where OKButton")
    if box != "where none":
        run.fail(f"a message box {when}")


def drive(run, sim, sim_log):
    # The rectangle by press, drag and release from (20, 20) to (60, 40) mm.
    if run.ask("drawtool 7") != "drawtool 138":
        run.fail("no rectangle tool")
    run.move(20, 20)
    xdotool("mousedown", 1)
    for k in range(1, 5):
        run.move(20 + 10 * k, 20 + 5 * k)
    xdotool("mouseup", 1)
    if run.ask("objects") != "objects 1":
        run.fail("the rectangle was not drawn")
    if run.ask("layers") != "layers on 1 pressed 1":
        run.fail(f"layer 1 not on after drawing: {run.ask('layers')}")
    shot(run, "drawn.png")
    # The rectangle as drawn (the pointer lands on whole pixels).
    (_, corners), = drawing_objects(run.tool, run.save("rechteck.fdt"))
    width_mm = (max(x for x, _ in corners) - min(x for x, _ in corners)) / MM
    height_mm = (max(y for _, y in corners) - min(y for _, y in corners)) / MM

    if run.ask("open", timeout=30) != "open ok":
        run.fail("milling window did not connect")
    until(run, "no positions shown", lambda: run.ask("positions") != "positions none")
    until(run, "the connect's stops did not arrive", lambda: sim_text(sim_log).count("frame 18") >= 2, 20)
    layers = run.ask("layers")
    if layers != "layers on 1 pressed 1":
        run.fail(f"opening the milling window switched the layer: {layers}")

    click_place(run, "Simulieren")
    click_place(run, "estimate_button")
    job = run.ask("job")
    no_message_box(run, "after the estimate")
    if not job.startswith("job idle Gesamtzeit:") or job.endswith("00 : 00 : 00") or "-" in job:
        run.fail(f"estimate: {job!r}")
    estimate = job.split("Gesamtzeit:")[1].strip()
    shot(run, "estimated.png")

    executed_before = sim_text(sim_log).count("executed move")
    xdotool("mousemove", *run.place("start_button"))
    xdotool("click", 1)
    seen_running, state = False, ""
    end = time.monotonic() + 120
    while time.monotonic() < end:
        # A tool-change prompt, if the parameters ask for one, is answered.
        if run.ask("where OKButton") != "where none":
            click_place(run, "OKButton")
        state = run.ask("job") or ""
        seen_running = seen_running or state.startswith("job running")
        if seen_running and state.startswith("job idle"):
            break
        time.sleep(0.2)
    if not state.startswith("job idle"):
        run.fail(f"the job did not end: {state!r}")
    shot(run, "milled.png")
    no_message_box(run, "after the job")

    # The path at the cutting depth, in motor steps from the job's start.
    lines = sim_text(sim_log).splitlines()
    moves = [l.split()[2:5] for l in lines if l.startswith("executed move")][executed_before:]
    if "VIOLATION" in sim_text(sim_log):
        run.fail("protocol violation")
    x = y = z = 0
    path = []
    for dx, dy, dz in moves:
        x, y, z = x + int(dx), y + int(dy), z + int(dz)
        path.append((x, y, z))
    if len(path) < 4:
        run.fail(f"only {len(path)} moves reached the controller")
    deepest = min(p[2] for p in path)
    cut = [p for p in path if p[2] == deepest]
    width = max(p[0] for p in cut) - min(p[0] for p in cut)
    height = max(p[1] for p in cut) - min(p[1] for p in cut)
    # Both axes have the same steps per millimetre: the cut box has the
    # drawn rectangle's sides, each the same number of steps per mm.
    if height <= 0 or abs((width / width_mm) / (height / height_mm) - 1) > 0.01:
        run.fail(f"the cut is {width} by {height} steps, not the rectangle of {width_mm} by {height_mm} mm")
    print(f"estimate {estimate}; the controller cut a box of {width} by {height} steps "
          f"({width / width_mm:.1f} steps per mm) for the rectangle of {width_mm} by {height_mm} mm "
          f"({len(path)} moves)")
    if run.ask("close", timeout=30) != "closed":
        run.fail("milling window did not close")
    run.end()


if __name__ == "__main__":
    main()
