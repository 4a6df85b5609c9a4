#!/usr/bin/env python3
"""Reads ramp files written by the program with its own reader (struct) and
checks their layout and table against its own computation of the ramp.

Usage: ramp_file_test.py KORVIDA_TOOL
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

FILE_SIZE = 132118
ENTRIES = 33002


def read_ramp(path):
    data = open(path, "rb").read()
    assert len(data) == FILE_SIZE, len(data)
    r = {}
    r["interval_count"], = struct.unpack_from("<h", data, 0)
    r["fixpoint_values"] = list(struct.unpack_from("<41h", data, 2))
    r["accel_max"], r["accel_min"] = struct.unpack_from("<ii", data, 84)
    r["shape"] = struct.unpack_from("<hii", data, 92)
    r["table"] = list(struct.unpack_from("<%di" % ENTRIES, data, 102))
    r["total_time_ms"], = struct.unpack_from("<d", data, 132110)
    assert data[92:102] == bytes.fromhex("0100ea80000000000000"), data[92:102].hex()
    return r


def expected_table(n, values, amax, amin):
    """The ramp written out from its description: tenths of a step at constant
    acceleration, the acceleration linear between the fixed points."""
    a = [((amax - amin) / 200 * (200 - values[i]) + amin) * 1000 for i in range(n + 1)]
    width = 40000 / n
    table = [0] * ENTRIES
    total = 0.0
    f, k = 0.0, 0
    for m in range(320000):
        acc = (a[k + 1] - a[k]) / width * (f - (k * 40000) / n) + a[k]
        nf = math.sqrt(f * f + 0.2 * acc)
        while k < n - 1 and (k + 1) * 40000 / n < nf:
            k += 1
        f = min(nf, 39999.0)
        if (m + 1) % 10 == 0:
            s = (m + 1) // 10
            table[s] = round(f)  # Python rounds halves to even
            total += 1000 / table[s]
    return table, total


def check(tool, workdir, name, extra, n, values, amax, amin):
    path = os.path.join(workdir, name)
    subprocess.run([tool, "ramp-design", path] + extra, check=True)
    r = read_ramp(path)
    assert r["interval_count"] == n
    assert r["fixpoint_values"][: n + 1] == values, r["fixpoint_values"]
    assert (r["accel_max"], r["accel_min"]) == (amax, amin)
    assert r["shape"] == (1, ENTRIES, 0)
    table, total = expected_table(n, values, amax, amin)
    diff = [s for s in range(ENTRIES) if r["table"][s] != table[s]]
    assert not diff, "entries differ from %d on: %d != %d" % (diff[0], r["table"][diff[0]], table[diff[0]])
    assert abs(r["total_time_ms"] - total) < 1e-9 * total, (r["total_time_ms"], total)
    return r


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        r = check(tool, workdir, "design.rmp", [], 4, [100] * 5, 100, 10)
        t = r["table"]
        assert t[1:4] == [332, 469, 574], t[1:4]
        assert t[14544] == 39998 and t[14545] == 39999 and t[32000] == 39999
        assert abs(r["total_time_ms"] - 1159.26) < 0.005, r["total_time_ms"]
        shaped = [20, 60, 150, 197, 4, 100, 180]
        check(tool, workdir, "shaped.rmp", ["250", "5"] + [str(v) for v in shaped], 6, shaped, 250, 5)
    print("ramp files read back as computed")


if __name__ == "__main__":
    main()
