#!/usr/bin/env python3
"""korvida-tool plan: the table checkpoints of a ramp file, a ramp file with a
zero entry refused with a message, the records of characteristic moves, and
the machine path, segment listing and records of a drawn square.

Usage: plan_tool_test.py KORVIDA_TOOL
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

TABLE_OFFSET = 102  # step_frequencies[0] in the ramp file


def run(tool, *args):
    p = subprocess.run([tool, *args], capture_output=True, text=True, timeout=120)
    assert p.returncode >= 0, "crashed: %s %s" % (args, p.stderr)
    return p


def records(out):
    rows = []
    for line in out.splitlines():
        m = re.match(r"flags +(\d+) lead (\w)( last)? +dir (...) ratios +(\d+) +(\d+) +(\d+) "
                     r"lead_steps +(\d+) braking +(\d+) reload +(\d+)", line)
        if m:
            rows.append(m.groups())
    return rows


def main(tool):
    with tempfile.TemporaryDirectory() as d:
        ramp = os.path.join(d, "design.rmp")
        assert run(tool, "ramp-design", ramp).returncode == 0

        p = run(tool, "plan", "ramp", ramp)
        assert p.returncode == 0, p.stderr
        for expected in ("ramp_speeds[0..3] 1 1 332 469", "reload(0) 65534 reload(1) 65534", "f(0) 35 f(1) 35",
                         " -1:0 0:0 1:0 2:2 ", "[40002] 0,0000 [40003] 28,4467", "0:{1, 0} 34:{1, 0}",
                         "[0] 39999"):
            assert expected in p.stdout, (expected, p.stdout)

        data = bytearray(open(ramp, "rb").read())
        struct.pack_into("<i", data, TABLE_OFFSET + 4 * 1, 0)
        broken = os.path.join(d, "zero.rmp")
        open(broken, "wb").write(data)
        p = run(tool, "plan", "ramp", broken)
        assert p.returncode == 1 and p.stderr.strip() and not p.stdout, (p.returncode, p.stdout, p.stderr)

    p = run(tool, "plan", "move", "0", "0", "0", "100,7", "0", "0", "4000", "--steps-per-unit", "1")
    assert p.returncode == 0, p.stderr
    rows = records(p.stdout)
    assert len(rows) == 1, p.stdout
    flags, lead, last, dirs, rx, ry, rz, steps, braking, reload = rows[0]
    assert (flags, lead, last, dirs, rx, ry, rz, steps) == ("25", "X", " last", "+--", "65535", "0", "0", "101"), rows
    assert int(braking) <= int(steps) and reload == "576", rows
    assert "step_remainder -0,29999" in p.stdout, p.stdout

    p = run(tool, "plan", "move", "0", "0", "0", "65535", "0", "0", "4000", "--steps-per-unit", "1")
    rows = records(p.stdout)
    assert [(r[7], r[2]) for r in rows] == [("65000", None), ("535", " last")], p.stdout

    p = run(tool, "plan", "move", "0", "0", "0", "1000", "0", "0", "0")
    assert p.returncode == 1 and "Vorschub" in p.stderr and not records(p.stdout), (p.stdout, p.stderr)

    with tempfile.TemporaryDirectory() as d:
        plt = os.path.join(d, "square.plt")
        fdt = os.path.join(d, "square.fdt")
        open(plt, "w").write("IN;PU0,0;PD400,0,400,400,0,400,0,0;\n")  # 10 mm square
        p = run(tool, "import", plt, "-o", fdt)
        assert p.returncode == 0, p.stderr
        p = run(tool, "plan", "object", fdt, "0")
        assert p.returncode == 0, p.stderr
        points = [tuple(float(v.replace(",", ".")) for v in m.groups())
                  for m in re.finditer(r"^ *\d+ (\S+) (\S+) (\S+) radius (\S+)$", p.stdout, re.M)]
        # Start, three corners of 4 points 1000 units before and after the
        # corner, the end twice with radius 0.
        assert len(points) == 15, p.stdout
        for x, y, z, r in points[1:13]:
            assert abs(abs(r) - 1414.2136) < 0.01, p.stdout
        assert points[1][:2] == (399000.0, 0.0) and points[4][:2] == (400000.0, 1000.0), p.stdout
        assert points[13] == points[14] == (0.0, 0.0, 0.0, 0.0), p.stdout
        listing = re.findall(r"^va:-?\d+ vs:-?\d+ ve:-?\d+ st:\d+ bs:\d+$", p.stdout, re.M)
        rows = records(p.stdout)
        assert len(listing) == len(rows) == 13, p.stdout
        assert [r[2] for r in rows].count(" last") == 1 and rows[-1][2] == " last", rows
        assert "end 0 0 0" in p.stdout, p.stdout
        # A feed of 0 is refused with a message.
        p = run(tool, "plan", "object", fdt, "0", "--feed", "0")
        assert p.returncode == 1 and "Vorschub" in p.stderr, (p.stdout, p.stderr)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
