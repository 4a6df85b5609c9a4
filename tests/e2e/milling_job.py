#!/usr/bin/env python3
"""End to end: the job of a drawing with an open and a closed contour of tool
1 and two drill points of tool 2, started with a real click on "Frässtart"
in the running program against the simulated controller, and the same job
run by `korvida-tool job` against a second simulated controller: both
controllers execute the same moves and macro steps in the same order. Runs
under a virtual X display (on_virtual_display.py) with xdotool.

    milling_job.py KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driving import ask, fail, machine_files, polyline, start_program, start_simcontroller, work_folder, xdotool  # noqa: E402


def square(x, y):
    return polyline([(x - 0.5, y - 0.5), (x + 0.5, y - 0.5), (x + 0.5, y + 0.5), (x - 0.5, y + 0.5),
                     (x - 0.5, y - 0.5)])


def make_drawing(tool, work):
    """The drawing through the tool's own import and edits: the drill points
    are the centres of two small squares, which are deleted again."""
    dxf = os.path.join(work, "job.dxf")
    entities = (polyline([(0, 0), (4, 0), (4, 4)]) + polyline([(6, 0), (10, 0), (10, 4), (6, 0)])
                + square(2, 8) + square(2, 12))
    with open(dxf, "w") as f:
        f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *entities, "0", "ENDSEC", "0", "EOF"]) + "\n")
    steps = [["import", dxf, "-o", "a.fdt"],
             ["edit", "a.fdt", "-o", "b.fdt", "--select", "1", "close"],
             ["edit", "b.fdt", "-o", "c.fdt", "--select", "2", "hole"],
             ["edit", "c.fdt", "-o", "d.fdt", "--select", "3", "hole"],
             ["edit", "d.fdt", "-o", "e.fdt", "--select", "2,3", "delete"],
             ["edit", "e.fdt", "-o", "job.fdt", "--select", "4,5", "tool", "2"]]
    for s in steps:
        p = subprocess.run([tool, *s], capture_output=True, text=True, cwd=work)
        if p.returncode != 0:
            fail(f"drawing step {s} failed: {p.stderr}")
    return os.path.join(work, "job.fdt")


def start_sim(simcontroller, ramp, log_path):
    return start_simcontroller(simcontroller, ramp, log_path, "--standstill-between-records", "--time-scale", "20")


def log_text(log):
    # A handle of its own: the controller writes through the shared one, and
    # a seek on that would move where its next line lands.
    with open(log.name) as f:
        return f.read()


def stop_sim(sim, log):
    sim.stdin.write("quit\n")
    sim.stdin.flush()
    sim.wait(timeout=10)
    log.seek(0)
    return log.read()


def job_part(text):
    """What the controller executed from the job's start on: the moves and
    macro steps; polls, keep-alives and credit requests left out."""
    lines = text.splitlines()
    starts = [i for i, l in enumerate(lines) if l == "frame 2 00 00 00 00"]
    if not starts:
        return None
    # The log names executed records a little after the frames that came
    # with them: only the executed moves and macro steps are compared.
    return [l for l in lines[starts[0]:]
            if (l.startswith("executed ") and not l.startswith("executed stopped")) or l.startswith("VIOLATION")]


def main():
    korvida, simcontroller, tool = sys.argv[1:4]
    ramp = machine_files(korvida, tool)
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    work = work_folder("korvida-e2e-job-")
    drawing = make_drawing(tool, work)

    # The program: a real click on "Frässtart".
    sim, sim_log, pty = start_sim(simcontroller, ramp, os.path.join(work, "sim_window.log"))
    program, err = start_program(korvida, work, ["--open", drawing], port=pty)
    try:
        end = time.monotonic() + 30
        objects = None
        while time.monotonic() < end and objects != "objects 4":
            time.sleep(0.3)
            objects = ask(program, "objects")
        if objects != "objects 4":
            fail(f"the drawing did not open: {objects!r}", err)
        if ask(program, "open", timeout=30) != "open ok":
            fail("milling window did not connect", err)
        end = time.monotonic() + 60
        where = ask(program, "where start_button")
        while where == "where none" and time.monotonic() < end:
            time.sleep(0.2)
            where = ask(program, "where start_button")
        if not where or where == "where none":
            fail(f"no job button: {where!r}", err)
        _, x, y = where.split()
        # The connect's stops reach the controller first.
        end = time.monotonic() + 30
        while time.monotonic() < end and log_text(sim_log).count("frame 18") < 2:
            time.sleep(0.1)
        xdotool("mousemove", x, y)
        xdotool("click", "1")
        seen_running = False
        state = None
        end = time.monotonic() + 90
        while time.monotonic() < end:
            state = ask(program, "job") or ""
            seen_running = seen_running or state.startswith("job running")
            if seen_running and state.startswith("job idle"):
                break
            time.sleep(0.2)
        if not seen_running or not state.startswith("job idle"):
            fail(f"the job did not run to its end: {state!r}", err)
        time.sleep(1.0)
        ask(program, "close", timeout=10)
        program.stdin.write("quit\n")
        program.stdin.flush()
        program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
    window_log = stop_sim(sim, sim_log)

    # The same job by the tool.
    sim, sim_log, pty = start_sim(simcontroller, ramp, os.path.join(work, "sim_tool.log"))
    p = subprocess.run([tool, "job", drawing, "--port", pty, "--params", params, "--ramp", ramp, "--answer", "ja"],
                       capture_output=True, text=True, timeout=120)
    tool_log = stop_sim(sim, sim_log)
    if p.returncode != 0:
        fail(f"korvida-tool job ended with {p.returncode}: {p.stderr}")

    a, b = job_part(window_log), job_part(tool_log)
    if not a or not b:
        fail(f"no job seen: window {a is not None}, tool {b is not None}")
    if any(l.startswith("VIOLATION") for l in a + b):
        fail("protocol violation: " + "; ".join(l for l in a + b if l.startswith("VIOLATION")))
    moves = sum(1 for l in a if l.startswith("executed move"))
    if moves < 20:
        fail(f"only {moves} moves executed")
    if a != b:
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                fail(f"the controllers differ at line {i}: window {x!r}, tool {y!r} "
                     f"({len(a)} and {len(b)} lines)")
        fail(f"the controllers differ in length: window {len(a)}, tool {len(b)}")
    print(f"window and tool: the same {len(a)} executed entries ({moves} moves); {state}")


if __name__ == "__main__":
    main()
