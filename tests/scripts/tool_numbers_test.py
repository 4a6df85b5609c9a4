#!/usr/bin/env python3
"""korvida-tool's refusals and its numbers: an edit the program refuses
(an offset of 1 000 000 000 steps) exits 1 with the refusal and writes no
drawing; a word that is no number of its option's kind or lies outside its
range (abc, nan, inf, 0, -1000, 1e308 where they make no sense) ends the
command with exit 2 and a usage message naming the word, writes nothing and
never aborts. The same words within range are taken.

Usage: tool_numbers_test.py KORVIDA_TOOL
"""
import os
import subprocess
import sys
import tempfile

from edit_tool_test import live

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PLOT = os.path.join(HERE, "..", "fixtures", "hpgl", "pens.plt")


def main(tool):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "s.fdt")
        subprocess.run([tool, "sample", src, "4"], check=True)
        ring = next(r[0] for r in live(tool, src) if r[4] == 255 and r[3] != 1)
        out = os.path.join(tmp, "out.fdt")
        png = os.path.join(tmp, "out.png")
        rmp = os.path.join(tmp, "out.rmp")

        def edit(*words):
            return ["edit", src, "-o", out, "--select", str(ring), *words]

        def run(args, code, shows=None):
            r = subprocess.run([tool, *args], capture_output=True, text=True)
            assert r.returncode == code, (args, r.returncode, r.stderr)
            assert shows is None or shows in r.stderr, (args, r.stderr)
            for written in (out, png, rmp):
                if written in args:
                    assert os.path.exists(written) == (code == 0), (args, written)
                if os.path.exists(written):
                    os.remove(written)
            return r

        # Refused by the program: exit 1, the refusal, nothing written.
        run(edit("offset", "outside", "1000000000", "5"), 1, "höchstens")

        bad_words = [
            (["text", FONT, "30", "Ab", "-o", out, "--scale", w], w) for w in ("abc", "0", "nan", "-1000", "1e308", "inf")
        ] + [
            # The text's size: the dialog's range, a point taken as the decimal comma.
            (["text", FONT, w, "Ab", "-o", out], w) for w in ("0.001", "0,5", "0", "-30", "2001", "1e4", "abc")
        ] + [
            (edit("tool", "abc"), "abc"),
            (edit("tool", "11"), "11"),
            (edit("paste", "1.5", "0"), "1.5"),
            (edit("paste", "99999999999", "0"), "99999999999"),
            (edit("transform", "0", "0", "0", "0", "nan", "1", "1", "0", "0"), "nan"),
            (edit("reference", "7", "0", "0"), "7"),
            (edit("order", "auto", "x"), "x"),
            (edit("split", "--nodes", "1,x"), "x"),
            (edit("copies", "grid", "2", "2", "nan", "1", "0", "0"), "nan"),
            (edit("radius", "0", "0", "inf"), "inf"),
            (edit("offset", "outside", "nan", "5"), "nan"),
            (edit("offset", "outside", "1", "5", "--tool", "0"), "0"),
            (["sample", out, "abc"], "abc"),
            (["ramp-design", rmp, "250", "5", "100", "abc"], "abc"),
            (["ramp-design", rmp, "250", "5", "100", "70000"], "70000"),
            (["scene", src, "--off", "3abc"], "3abc"),
            (["render", src, png, "--scale", "0"], "0"),
            (["render", src, png, "--size", "100xabc"], "abc"),
            (["plan", "move", "0", "0", "0", "1", "0", "0", "abc"], "abc"),
            (["plan", "move", "0", "0", "0", "1", "0", "0", "4000", "--steps-per-unit", "0"], "0"),
            (["import", PLOT, "--glatt", "abc", "-o", out], "abc"),
            (["import", PLOT, "--scale-mode", "7", "-o", out], "7"),
        ]
        for args, word in bad_words:
            r = run(args, 2, "'%s'" % word)
            assert "korvida-tool" in r.stderr, (args, r.stderr)

        # The same options within range are taken.
        for args in (["text", FONT, "30", "Ab", "-o", out, "--scale", "250"], ["text", FONT, "1", "Ab", "-o", out],
                     ["text", FONT, "2000", "Ab", "-o", out], ["text", FONT, "12.5", "Ab", "-o", out], edit("tool", "3"),
                     edit("paste", "1000", "-2000"), ["sample", out, "7"], ["import", PLOT, "--glatt", "2", "-o", out],
                     ["render", src, png, "--scale", "2500", "--size", "300x200"]):
            run(args, 0)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
