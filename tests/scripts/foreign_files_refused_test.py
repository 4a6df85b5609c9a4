#!/usr/bin/env python3
"""`korvida-tool import` refuses a .drl file that holds nothing of a drill
file (64 KB of random bytes): it exits non-zero with the reader's German
message and prints no drawing. A real drill file of the fixtures is still
read.

Usage: excellon_refused_test.py KORVIDA_TOOL
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "fixtures", "excellon", "ekf2_drill1.exc")


def main(tool):
    noise = bytes(random.Random(39).getrandbits(8) for _ in range(64 * 1024))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "zufall.drl")
        with open(path, "wb") as f:
            f.write(noise)
        refused = subprocess.run([tool, "import", path], capture_output=True)
    assert refused.returncode != 0, refused.stdout[:200]
    assert "keine Excellon-Datei" in refused.stderr.decode("utf-8"), refused.stderr
    assert refused.stdout == b"", refused.stdout[:200]

    read = subprocess.run([tool, "import", FIXTURE, "--count"], capture_output=True, text=True)
    assert read.returncode == 0 and read.stderr == "", (read.returncode, read.stderr)
    assert int(read.stdout.split()[1]) > 0, read.stdout
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
