#!/usr/bin/env python3
"""End to end: the program started on a drawing (`--open FILE`), then "Datei
speichern als..." from the menu by real clicks: its file dialog shows, a new
name typed there and Return write the drawing under that name (read back
with `korvida-tool dump`, the same objects), the started-on file untouched;
"Datei öffnen" then shows its dialog too. Runs under on_virtual_display.py
with xdotool.

    open_then_save_as.py KORVIDA KORVIDA_TOOL
"""
import os
import sys
import time

from e2e_driving import (ask, await_objects, beside_program_params, choose_file, drawing_objects, fail, import_dxf,
                         polyline, start_program, work_folder, xdotool)


def main():
    korvida, tool = sys.argv[1:3]
    beside_program_params(korvida, tool)
    work = work_folder("korvida-e2e-save-as-")
    started_on = import_dxf(tool, work, polyline([(0, 0), (50, 0), (50, 30), (0, 30), (0, 0)]))
    with open(started_on, "rb") as f:
        started_bytes = f.read()
    program, err = start_program(korvida, work, ["--open", started_on])
    try:
        await_objects(program, err, 1)

        def place(name, seconds=30):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                where = ask(program, f"where {name}")
                if where and where != "where none":
                    return where.split()[1:3]
                time.sleep(0.1)
            fail(f"{name!r} does not show", err)

        def menu_entry(caption):
            xdotool("mousemove", *place("Datei"))
            xdotool("click", 1)
            xdotool("mousemove", *place(caption))
            # The dialog is modal: the synchronising key would go to the main
            # window under the pointer, which the dialog blocks.
            xdotool("click", 1, wait=False)

        menu_entry("Datei speichern als...")
        saved = os.path.join(work, "unter_neuem_namen.fdt")
        choose_file(program, err, saved)
        end = time.monotonic() + 30
        while time.monotonic() < end and not os.path.exists(saved):
            time.sleep(0.1)
        if not os.path.exists(saved):
            fail(f"Save As wrote no {saved}", err)
        if drawing_objects(tool, saved) != drawing_objects(tool, started_on):
            fail("the saved drawing is not the opened one", err)
        with open(started_on, "rb") as f:
            if f.read() != started_bytes:
                fail("the file the program started on was changed", err)

        menu_entry("Datei öffnen")
        xdotool("mousemove", *place("fileNameEdit"))
        xdotool("key", "Escape", wait=False)
        end = time.monotonic() + 30
        while time.monotonic() < end and ask(program, "where fileNameEdit") != "where none":
            time.sleep(0.1)
        if ask(program, "where fileNameEdit") != "where none":
            fail("the Open dialog did not close on Esc", err)
        print(f"started on {started_on}: Save As wrote {saved} through its dialog; Open shows its dialog")
        program.stdin.write("quit\n")
        program.stdin.flush()
        program.wait(timeout=30)
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
