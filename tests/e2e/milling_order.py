#!/usr/bin/env python3
"""End to end: in the program on a virtual X display, "Extras" > "Optimierung"
opens the milling-order window by real clicks, "automstisch sortieren",
"Start" and "Übernehmen" are clicked, and the drawing order the program
reports afterwards is the one `korvida-tool edit ... order auto` makes of
the same drawing. The program answers its developer lines
(KORVIDA_DEV_CONTROL). Runs under on_virtual_display.py.

    milling_order.py KORVIDA KORVIDA_TOOL
"""
import os
import subprocess
import sys
import time

from e2e_driving import open_dxf_drawing, fail, ask, polyline, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from edit_tool_test import live  # noqa: E402


def main():
    korvida, tool = sys.argv[1:3]
    # Six short open polylines whose drawing order wanders over 90 mm.
    starts = [(0, 0), (80, 0), (20, 40), (60, 10), (10, 5), (40, 30)]
    entities = []
    for x, y in starts:
        entities += polyline([(x, y), (x + 5, y), (x + 5, y + 5)])
    program, err, work = open_dxf_drawing(korvida, tool, "korvida-e2e-order-", entities, len(starts))
    try:
        def place(name, timeout=30):
            end = time.monotonic() + timeout
            answer = ask(program, f"where {name}")
            while time.monotonic() < end and answer in (None, "where none"):
                time.sleep(0.1)
                answer = ask(program, f"where {name}")
            if answer in (None, "where none"):
                fail(f"no control {name!r} on the screen", err)
            _, x, y = answer.split()
            return int(x), int(y)

        def click(name):
            x, y = place(name)
            xdotool("mousemove", x + 2, y + 2)
            xdotool("mousemove", x, y)
            xdotool("click", 1)

        def state():
            return (ask(program, "orderstate") or "").split()

        def order():
            return [int(s) for s in (ask(program, "order") or "order").split()[1:]]

        before = order()
        click("Extras")
        click("Optimierung")
        s = state()
        if s[1:5] != ["visible", "1", "pending", "0"]:
            fail(f"the menu entry did not open the milling-order window: {s}", err)
        click("order_sort_button")
        click("order_sort_start_button")
        s = state()
        placed = s[s.index("new") + 1:] if "new" in s else []
        if s[5:7] != ["apply", "1"] or sorted(int(v) for v in placed) != sorted(before):
            fail(f"\"Start\" did not place every object: {s}", err)
        click("order_apply_button")
        after = order()

        # The same sort by the developer tool, on the drawing the program opened.
        drawing = os.path.join(work, "zeichnung.fdt")
        sorted_file = os.path.join(work, "sortiert.fdt")
        subprocess.run([tool, "edit", drawing, "-o", sorted_file, "--select", "none", "order", "auto"], check=True,
                       capture_output=True)
        expected = [row[0] for row in live(tool, sorted_file)]
        if after != expected:
            fail(f"\"Übernehmen\" gave the order {after}, the tool's sort {expected} (before {before})", err)
        if after == before:
            fail("the drawing's order was already the sorted one", err)
        s = state()
        if s[3:7] != ["pending", "0", "apply", "0"]:
            fail(f"after \"Übernehmen\" an order is still pending: {s}", err)
        print("ok")
    finally:
        program.kill()
        program.wait()


if __name__ == "__main__":
    main()
