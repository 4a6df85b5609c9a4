#!/usr/bin/env python3
"""`korvida-tool import` refuses a file that is not of its kind, for each
reader by its extension: 64 KB of random bytes, an empty file and one of
blanks only. It exits non-zero with the reader's German message, prints no
drawing and writes no output file. A real file of each kind among the
fixtures is still read, and a program followed by random bytes is read with
the lines of noise told.

Usage: foreign_files_refused_test.py KORVIDA_TOOL
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")

# extension, what the message says of random bytes, a real file of the kind
READERS = [
    ("drl", "keine Excellon-Datei", os.path.join(FIXTURES, "excellon", "ekf2_drill1.exc")),
    ("plt", "keine HPGL-Datei", os.path.join(FIXTURES, "hpgl", "pens.plt")),
    ("iso", "keine DinIso-Datei", os.path.join(FIXTURES, "diniso", "fanuc_style_pocket.nc")),
]
RANDOM = random.Random(39)  # one generator: a new one per byte gives one byte over and over
FILES = [
    ("zufall", bytes(RANDOM.getrandbits(8) for _ in range(64 * 1024)), None),
    ("leer", b"", "ist leer"),
    ("blank", b" \r\n\t\n", "ist leer"),
]


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        for extension, kind, real in READERS:
            for name, data, said in FILES:
                path = os.path.join(folder, "%s.%s" % (name, extension))
                with open(path, "wb") as f:
                    f.write(data)
                out = os.path.join(folder, "out.fdt")
                refused = subprocess.run([tool, "import", path, "-o", out], capture_output=True)
                case = (extension, name)
                assert refused.returncode == 1, (case, refused.returncode, refused.stderr)
                err = refused.stderr.decode("utf-8")
                assert (said or kind) in err and "bleibt unverändert" in err, (case, err)
                assert refused.stdout == b"", (case, refused.stdout[:200])
                assert not os.path.exists(out), case

            read = subprocess.run([tool, "import", real, "--count"], capture_output=True, text=True)
            assert read.returncode == 0 and read.stderr == "", (real, read.returncode, read.stderr)
            assert int(read.stdout.split()[1]) > 0, read.stdout

        # A program past the 64 KB its start is looked at, random bytes
        # after it: the program is read, and the lines of noise are told.
        lines = b"".join(b"G1 X%d Y%d F300\n" % (k % 50, k % 37) for k in range(5000))
        path = os.path.join(folder, "rest.nc")
        with open(path, "wb") as f:
            f.write(b"%\nG21 G90\n" + lines + bytes(RANDOM.getrandbits(8) for _ in range(16 * 1024)))
        read = subprocess.run([tool, "import", path, "--count"], capture_output=True)
        err = read.stderr.decode("utf-8")
        assert read.returncode == 0, (read.returncode, err)
        assert 'Zeile(n) der Datei "rest.nc" ließen sich nicht lesen' in err, err
        assert int(read.stdout.split()[1]) > 0, read.stdout
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
