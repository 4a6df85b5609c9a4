#!/usr/bin/env python3
"""End to end: a DXF file with a 100 mm square opened in the running program;
the unit dialog "Maßeinheit in DXF-Datei" answered by the Return key alone:
in a fresh dialog, and after Esc closed it and "Datei öffnen" opened it
again (the file typed into its dialog). Each Return loads the drawing once
in millimetres: saved and read back with `korvida-tool dump`, the square is
100 mm wide, not 2 540.
Screenshots go into the work folder (kept with KORVIDA_KEEP_WORK=1). Runs
under on_virtual_display.py with xdotool.

    dxf_unit_return.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys
import time

from e2e_driving import MM, ask, choose_file, drawing_objects, fail, polyline, start_program, work_folder, xdotool


class Run:
    def __init__(self, korvida, tool):
        self.tool = tool
        params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
        if not os.path.exists(params):
            subprocess.run([tool, "params-default", params], check=True, capture_output=True)
        self.work = work_folder("korvida-e2e-dxf-unit-")
        self.dxf = os.path.join(self.work, "quadrat.dxf")
        square = polyline([(0, 0), (100, 0), (100, 100), (0, 100), (0, 0)])
        with open(self.dxf, "w") as f:
            f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *square, "0", "ENDSEC", "0", "EOF"]) + "\n")
        # Opened at start; later "Datei öffnen" chooses it in the file dialog.
        self.program, self.err = start_program(korvida, self.work, ["--open", self.dxf])

    def ask(self, line, timeout=60):
        return ask(self.program, line, timeout)

    def fail(self, message):
        if self.program.poll() is None:
            self.program.kill()
        fail(message, self.err)

    def place(self, name, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            where = self.ask(f"where {name}")
            if where and where != "where none":
                return where.split()[1:3]
            time.sleep(0.1)
        self.fail(f"{name!r} does not show")

    def gone(self, name, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.ask(f"where {name}") == "where none":
                return
            time.sleep(0.1)
        self.fail(f"{name!r} is still shown")

    def shot(self, name):
        path = os.path.join(self.work, name)
        if self.ask(f"screenshot {path}") != "screenshot ok":
            self.fail(f"no screenshot {name}")
        print("screenshot:", path)

    def answer_unit_dialog(self, key, shot=None):
        """The pointer rests on the unit box (without a window manager the
        keyboard goes to the window under the pointer); then the key."""
        xdotool("mousemove", *self.place("dxf_unit_choice"))
        if shot:
            self.shot(shot)
        xdotool("key", key)
        self.gone("dxf_unit_choice")

    def open_again(self):
        xdotool("mousemove", *self.place("Datei"))
        xdotool("click", 1)
        xdotool("mousemove", *self.place("Datei öffnen"))
        # The dialog is modal: the synchronising key would go to the main
        # window under the pointer, which the dialog blocks.
        xdotool("click", 1, wait=False)
        choose_file(self.program, self.err, self.dxf)

    def square_width_mm(self, name):
        if self.ask("objects") != "objects 1":
            self.fail(f"one object expected: {self.ask('objects')}")
        path = os.path.join(self.work, name)
        if self.ask(f"save {path}") != "save ok":
            self.fail("the drawing was not saved")
        objects = drawing_objects(self.tool, path)
        xs = [x for _, points in objects for x, _ in points]
        return (max(xs) - min(xs)) / MM


def main():
    korvida, tool = sys.argv[1:3]
    run = Run(korvida, tool)
    try:
        run.answer_unit_dialog("Return", "unit_dialog.png")
        first = run.square_width_mm("erst.fdt")
        run.open_again()
        run.answer_unit_dialog("Escape")
        run.open_again()
        run.answer_unit_dialog("Return")
        again = run.square_width_mm("wieder.fdt")
        run.shot("loaded.png")
        if abs(first - 100) > 0.01 or abs(again - 100) > 0.01:
            run.fail(f"the square is {first} mm wide in a fresh dialog and {again} mm after Esc, not 100 mm")
        print(f"Return in the unit dialog: the square {first} mm, after Esc and Open again {again} mm")
        run.program.stdin.write("quit\n")
        run.program.stdin.flush()
        run.program.wait(timeout=30)
    finally:
        if run.program.poll() is None:
            run.program.kill()


if __name__ == "__main__":
    main()
