#!/usr/bin/env python3
"""End to end: "Datei öffnen" of the running program, its file dialog in a
folder with files of every kind; the filters "Excellon (*.exc;*.drl)" and
"DinIso (g-code) (*.iso;*.nc;*.ngc)" chosen from the dialog's filter box by
real mouse and key events show their names as they are and list the files
of their kind. A screenshot goes into the work folder (kept with
KORVIDA_KEEP_WORK=1). Runs under on_virtual_display.py
with xdotool.

    open_filters.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys
import time

from e2e_driving import ask, fail, start_program, work_folder, xdotool

FILES = ["a.plt", "b.hp", "c.exc", "d.drl", "e.dxf", "f.fdt", "g.iso", "h.nc", "i.ngc", "j.txt"]


def main():
    korvida, tool = sys.argv[1:3]
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = work_folder("korvida-e2e-filters-")
    for name in FILES:
        open(os.path.join(work, name), "w").close()
    program, err = start_program(korvida, work)

    def place(name, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            where = ask(program, f"where {name}")
            if where and where != "where none":
                return where.split()[1:3]
            time.sleep(0.1)
        fail(f"{name!r} does not show", err)

    def listed(caption, files, seconds=30):
        """Waits until the dialog shows the filter caption and lists files
        (of the folder's files; the folder's own ones are left out)."""
        end = time.monotonic() + seconds
        answer = None
        while time.monotonic() < end:
            answer = ask(program, "files") or ""
            shown, _, names = answer[len("files "):].partition("|")
            if shown == caption and sorted(n for n in names.split() if n in FILES) == files:
                return
            time.sleep(0.1)
        fail(f"the dialog shows {answer!r}, not {caption!r} with {files}", err)

    def choose(key, times):
        """Opens the filter box with a click and moves up or down to an
        entry."""
        xdotool("mousemove", *place("fileTypeCombo"))
        xdotool("click", 1)
        for _ in range(times):
            xdotool("key", key)
        xdotool("key", "Return")

    try:
        xdotool("mousemove", *place("Datei"))
        xdotool("click", 1)
        xdotool("mousemove", *place("Datei öffnen"))
        # The dialog is modal: the synchronising key would go to the main
        # window under the pointer, which the dialog blocks.
        xdotool("click", 1, wait=False)
        # The dialog opens with the drawing files' filter.
        listed("Fräsdaten (*.fdt)", ["f.fdt"])
        choose("Up", 2)
        listed("Excellon (*.exc;*.drl)", ["c.exc", "d.drl"])
        path = os.path.join(work, "excellon_filter.png")
        if ask(program, f"screenshot {path}") != "screenshot ok":
            fail("no screenshot", err)
        print("screenshot:", path)
        choose("Down", 3)
        listed("DinIso (g-code) (*.iso;*.nc;*.ngc)", ["g.iso", "h.nc", "i.ngc"])
        xdotool("mousemove", *place("fileTypeCombo"))
        xdotool("key", "Escape", wait=False)
        end = time.monotonic() + 30
        while time.monotonic() < end and ask(program, "files") != "files none":
            time.sleep(0.1)
        print("the Open filters list their files: Excellon c.exc d.drl, DinIso g.iso h.nc i.ngc")
        program.stdin.write("quit\n")
        program.stdin.flush()
        program.wait(timeout=30)
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == "__main__":
    main()
