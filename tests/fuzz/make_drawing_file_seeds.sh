#!/usr/bin/env bash
# Writes the seed corpus of the drawing_file fuzz target: small sample drawings
# and an imported drill file, as packed files and as raw streams (expanded
# with Python's zlib), so the fuzzer starts inside the reader. Run from the
# repository root after a build:
#   tests/fuzz/make_drawing_file_seeds.sh build-test
set -euo pipefail
build=${1:-build-test}
out=tests/fuzz/corpus/drawing_file
mkdir -p "$out"
# An imported drawing too: its undo ring's slots are sized by the drawing.
"$build/tools/korvida-tool" import tests/fixtures/excellon/zero_offset_g93.drl -o "$out/imported_holes.fdt" >/dev/null
for name in sample_0 sample_1 sample_3 imported_holes; do
  case $name in sample_*) "$build/tools/korvida-tool" sample "$out/$name.fdt" "${name#sample_}" ;; esac
  python3 - "$out/$name.fdt" "$out/$name.raw" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
raw, pos = b'', 0
while pos < len(data):
    packed, size = struct.unpack_from('<ii', data, pos)
    raw += zlib.decompress(data[pos + 8:pos + 8 + packed])
    pos += 8 + packed
open(sys.argv[2], 'wb').write(raw)
PY
done
