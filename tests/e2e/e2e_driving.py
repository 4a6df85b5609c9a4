"""What the end-to-end runs share: talking to the program's developer lines
(KORVIDA_DEV_CONTROL) on its standard input and output, real X mouse and key
events through xdotool, and small DXF pieces for their drawings."""
import os
import select
import subprocess
import sys
import tempfile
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


def ask(proc, line, timeout=60):
    # The bound only ends a run whose program stopped answering: a late
    # answer taken for the next line's would shift every answer after it.
    proc.stdin.write(line + "\n")
    proc.stdin.flush()
    return read_line(proc, timeout)


def polyline(points):
    """An R12 POLYLINE: the reader makes it a contour, which opens no bar."""
    out = ["0", "POLYLINE", "8", "0", "66", "1", "10", "0", "20", "0"]
    for x, y in points:
        out += ["0", "VERTEX", "8", "0", "10", str(x), "20", str(y)]
    return out + ["0", "SEQEND", "8", "0"]


# The program the X events go to: each step waits until it has taken them.
_driven = None


def drive(program):
    """Makes program the one whose taking of the X events each step awaits."""
    global _driven
    _driven = program


def xdotool(*args, wait=True):
    """Sends the X events, then the key XF86Launch9 (in the X server's
    default map, so xdotool need not remap a key for it; no one presses it),
    and waits for the program's "synced", which it prints when that key
    arrives: X delivers in order, so every event before it has then reached
    the program's widgets. wait=False for a step the program ends with."""
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)
    if _driven is None or not wait:
        return
    subprocess.run(["xdotool", "key", "XF86Launch9"], check=True)
    line = ""
    while line != "synced":
        line = read_line(_driven, 60)
        if line is None:
            fail(f"the program did not take the events of: xdotool {' '.join(str(a) for a in args)}")


def machine_files(korvida, tool):
    """The ramp and the built-in default parameters beside the program, as
    the milling window expects them; gives the ramp's path."""
    folder = os.path.dirname(korvida)
    ramp = os.path.join(folder, "default.rmp")
    if not os.path.exists(ramp):
        subprocess.run([tool, "ramp-design", ramp], check=True, capture_output=True)
    params = os.path.join(folder, "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    return ramp


def start_simcontroller(simcontroller, ramp, log_path, *options):
    """The simulated controller on a pseudo-terminal, logging to log_path;
    gives the process, its open log and the terminal's path."""
    log = open(log_path, "w+")
    sim = subprocess.Popen([simcontroller, "--ramp", ramp, *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=log, text=True)
    pty = read_line(sim, 10)
    if not pty or not pty.startswith("/dev/"):
        fail(f"simulated controller gave no line: {pty!r}")
    return sim, log, pty


def start_program(korvida, work, args=(), port=None):
    """The program on the virtual display with its developer lines, its home
    in the work folder and, given a port, the controller there; gives the
    process and its open stderr file."""
    env = dict(os.environ, KORVIDA_DEV_CONTROL="1", HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    if port:
        env["KORVIDA_COM_PORT"] = port
    env.pop("QT_QPA_PLATFORM", None)  # the real (virtual) display
    err = open(os.path.join(work, "korvida.err"), "w+")
    program = subprocess.Popen([korvida, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err,
                               text=True, env=env, cwd=work)
    drive(program)
    return program, err


def open_dxf_drawing(korvida, tool, prefix, entities, count):
    """Starts the program on a virtual display with a drawing made of the
    DXF entities (through `korvida-tool import`), waits until it shows all
    count objects, and gives the program, its stderr file and the work folder.
    The built-in default parameters lie beside the program first."""
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)
    work = tempfile.mkdtemp(prefix=prefix)
    dxf = os.path.join(work, "zeichnung.dxf")
    with open(dxf, "w") as f:
        f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *entities, "0", "ENDSEC", "0", "EOF"]) + "\n")
    drawing = os.path.join(work, "zeichnung.fdt")
    subprocess.run([tool, "import", dxf, "-o", drawing], check=True, capture_output=True)

    program, err = start_program(korvida, work, ["--open", drawing])
    end = time.monotonic() + 30
    objects = None
    while time.monotonic() < end and objects != f"objects {count}":
        time.sleep(0.3)
        objects = ask(program, "objects")
    if objects != f"objects {count}":
        program.kill()
        fail(f"the drawing did not open: {objects!r}", err)
    # A slow start leaves answers to the asks that timed out on their way:
    # they all come before the answer to one more line.
    program.stdin.write("canvas\n")
    program.stdin.flush()
    end = time.monotonic() + 60
    line = ""
    while time.monotonic() < end and line is not None and not line.startswith("canvas "):
        line = read_line(program, 60)
    return program, err, work


def popup_entry(program, name, err):
    """With the popup the held right button opened: points at its entry name
    and takes it with Return, then lets the button go. The pointer picks the
    entry, so no key depends on which entry the popup opened with."""
    end = time.monotonic() + 30
    where = ask(program, f"where {name}")
    while time.monotonic() < end and where in (None, "where none"):
        time.sleep(0.1)
        where = ask(program, f"where {name}")
    if where in (None, "where none"):
        fail(f"no popup entry {name!r}", err)
    _, x, y = where.split()
    xdotool("mousemove", x, y)
    xdotool("key", "Return")
    xdotool("mouseup", 3)

