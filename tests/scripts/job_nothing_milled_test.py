#!/usr/bin/env python3
"""`korvida-tool job --time-only` of a drawing whose only object is
deactivated: the run is the usual one (its total is printed, the exit is 0)
and a line says that nothing would be milled and why; with the object active
there is no such line.

Usage: job_nothing_milled_test.py KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile

NOTE = "Es würde nichts gefräst: die Objekte der eingeschalteten Werkzeuge sind deaktiviert."


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        dxf = os.path.join(tmp, "quadrat.dxf")
        square = ["0", "POLYLINE", "8", "0", "66", "1", "70", "1", "10", "0", "20", "0"]
        for x, y in [(0, 0), (10, 0), (10, 10), (0, 10)]:
            square += ["0", "VERTEX", "8", "0", "10", str(x), "20", str(y)]
        square += ["0", "SEQEND", "8", "0"]
        with open(dxf, "w") as f:
            f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *square, "0", "ENDSEC", "0", "EOF"]) + "\n")
        active = os.path.join(tmp, "aktiv.fdt")
        idle = os.path.join(tmp, "deaktiviert.fdt")
        subprocess.run([tool, "import", dxf, "-o", active], check=True, capture_output=True)
        subprocess.run([tool, "edit", active, "-o", idle, "--select", "0", "active", "0"], check=True,
                       capture_output=True)
        for path, noted in ((active, False), (idle, True)):
            r = subprocess.run([tool, "job", path, "--time-only"], capture_output=True, text=True)
            assert r.returncode == 0, (path, r.returncode, r.stderr)
            lines = r.stdout.splitlines()
            assert any(l.startswith("Gesamtzeit:") for l in lines), r.stdout
            assert (NOTE in lines) == noted, (path, r.stdout)
            if not noted:
                assert not any(l.startswith("Es würde nichts") for l in lines), r.stdout
    print("job --time-only tells of a run that mills nothing: ok")


if __name__ == "__main__":
    main()
