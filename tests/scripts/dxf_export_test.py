#!/usr/bin/env python3
"""Exports drawings read from test files as DXF with korvida-tool and checks
the files with Debian's python3-ezdxf: its audit finds no error, every object
is one POLYLINE with the tool as colour, the vertices are the drawing's
points in millimetres, and the file reads back with the unit "Millimeter".

Usage: dxf_export_test.py KORVIDA_TOOL
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    # The system's Python carries Debian's ezdxf; another python3 first on
    # the PATH may not.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")


def drawing(tool, path, *options):
    """Objects of a file as korvida-tool import prints them: (tool, closed,
    [(x, y), ...]) in model units, the header entry left out."""
    out = subprocess.run([tool, "import", path, *options], check=True, capture_output=True, text=True).stdout
    objects = []
    for line in out.splitlines():
        m = re.match(r"object \d+ slot \d+ kind \d+ tool (\d+) closed (\d+)", line)
        if m:
            objects.append((int(m.group(1)), m.group(2) == "255", []))
            continue
        m = re.match(r"\s+(\d+) code (\d+) x (-?\d+) y (-?\d+)", line)
        if m and m.group(1) != "0":
            objects[-1][2].append((int(m.group(3)), int(m.group(4))))
    return objects


def check(tool, workdir, source, *options):
    out = os.path.join(workdir, os.path.basename(source) + ".dxf")
    subprocess.run([tool, "export-dxf", source, out, *options], check=True)
    raw = open(out, "rb").read()
    assert raw.endswith(b" 0 \r\nEOF\r\n"), raw[-20:]
    assert b"\n" not in raw.replace(b"\r\n", b""), "every line ends with CR LF"

    doc = ezdxf.readfile(out)
    assert doc.dxfversion == "AC1009", doc.dxfversion
    auditor = doc.audit()
    assert not auditor.has_errors, [str(e.message) for e in auditor.errors]

    expected = drawing(tool, source, *options)
    polylines = list(doc.modelspace().query("POLYLINE"))
    assert len(polylines) == len(expected), (len(polylines), len(expected))
    for pl, (colour, closed, points) in zip(polylines, expected):
        assert pl.dxf.color == colour and pl.dxf.layer == "0"
        assert pl.is_closed == closed
        vertices = [(v.dxf.location.x, v.dxf.location.y) for v in pl.vertices]
        assert len(vertices) == len(points)
        for (vx, vy), (x, y) in zip(vertices, points):
            assert abs(vx - x / 40000) < 1e-9 and abs(vy - y / 40000) < 1e-9, ((vx, vy), (x, y))

    # Read back as millimetres: the same points (the reader repeats a
    # polyline's first vertex and closes a closed one once more).
    back = drawing(tool, out, "--unit", "Millimeter")
    assert len(back) == len(expected), (len(back), len(expected))
    for (tool_b, _, pts_b), (tool_a, _, pts_a) in zip(back, expected):
        dedup = lambda pts: [p for i, p in enumerate(pts) if i == 0 or p != pts[i - 1]]
        assert tool_b == tool_a and dedup(pts_b) == dedup(pts_a), (pts_b[:4], pts_a[:4])
    return len(polylines)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        n = check(tool, workdir, os.path.join(FIXTURES, "hpgl", "pens_plain.plt"))
        assert n == 4
        n = check(tool, workdir, os.path.join(FIXTURES, "excellon", "board_metric_decimal.drl"),
                  "--file-unit", "1/40mm")
        assert n == 8
        arcs = os.path.join(workdir, "arcs.plt")
        with open(arcs, "w") as f:
            f.write("IN;SP2;PU0,0;PD400,0;AA0,0,120,10;PU1000,1000;SP7;CI250;PR;PD-30,40;")
        check(tool, workdir, arcs)
        # A plot that draws nothing is no drawing, for the export as for Open:
        # refused with the message, and no file written.
        empty = os.path.join(workdir, "empty.plt")
        with open(empty, "w") as f:
            f.write("IN;SP1;PU0,0;")
        refused = subprocess.run([tool, "export-dxf", empty, empty + ".dxf"], capture_output=True, text=True)
        assert refused.returncode == 1, refused.returncode
        assert "enthält nichts, was sich als HPGL-Datei lesen lässt" in refused.stderr, refused.stderr
        assert not os.path.exists(empty + ".dxf")
    print("dxf export: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
