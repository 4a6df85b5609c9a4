"""What the end-to-end runs share: talking to the program's developer lines
(KORVIDA_DEV_CONTROL) on its standard input and output, real X mouse and key
events through xdotool, and small DXF pieces for their drawings."""
import select
import subprocess
import sys
import time


def fail(message, err=None):
    print("FAIL:", message)
    if err:
        err.seek(0)
        print("--- korvida ---\n" + err.read()[-4000:])
    sys.exit(1)


def read_line(proc, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([proc.stdout], [], [], 0.2)
        if ready:
            line = proc.stdout.readline()
            return line.strip() if line else None
        if proc.poll() is not None:
            return None
    return None


def ask(proc, line, timeout=10):
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    return read_line(proc, timeout)


def polyline(points):
    """An R12 POLYLINE: the reader makes it a contour, which opens no bar."""
    out = ["0", "POLYLINE", "8", "0", "66", "1", "10", "0", "20", "0"]
    for x, y in points:
        out += ["0", "VERTEX", "8", "0", "10", str(x), "20", str(y)]
    return out + ["0", "SEQEND", "8", "0"]


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)
    # The program handles the event before the next one comes.
    time.sleep(0.15)
