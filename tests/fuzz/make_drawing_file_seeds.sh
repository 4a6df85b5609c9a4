#!/usr/bin/env bash
# Writes the seed corpus of the drawing_file fuzz target: small sample drawings
# as packed files and as raw streams (expanded with Python's zlib), so the
# fuzzer starts inside the reader. Run from the repository root after a build:
#   tests/fuzz/make_drawing_file_seeds.sh build-test
set -euo pipefail
build=${1:-build-test}
out=tests/fuzz/corpus/drawing_file
mkdir -p "$out"
for n in 0 1 3; do
  "$build/tools/korvida-tool" sample "$out/sample_$n.fdt" "$n"
  python3 - "$out/sample_$n.fdt" "$out/sample_$n.raw" <<'PY'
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
