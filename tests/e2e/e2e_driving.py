"""What the end-to-end runs share: talking to the program's developer lines
(KORVIDA_DEV_CONTROL) on its standard input and output, real X mouse and key
events through xdotool, and small DXF pieces for their drawings."""
import atexit
import os
import re
import select
import shutil
import subprocess
import sys
import struct
import tempfile
import time
import zlib


def work_folder(prefix):
    """A new folder under the system's temporary one, removed with all it
    holds when the script ends, failed or not: the logs a failure needs are
    printed before. Runs over and over (CI, loops) would fill the disk with
    programs, drawings and logs otherwise. With KORVIDA_KEEP_WORK=1 it
    stays, its path printed, for the screenshots and drawings a run leaves
    there to be looked at."""
    folder = tempfile.mkdtemp(prefix=prefix)
    if os.environ.get("KORVIDA_KEEP_WORK") == "1":
        print("work folder:", folder)
    else:
        atexit.register(shutil.rmtree, folder, ignore_errors=True)
    return folder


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
    end = time.monotonic() + timeout
    while True:
        answer = read_line(proc, max(0.1, end - time.monotonic()))
        # A sync key sent twice (see xdotool) may be answered twice.
        if answer not in (sync_answer for _, sync_answer in _SYNC_KEYS):
            return answer


def choose_file(program, err, path, seconds=30):
    """Answers the file dialog that is coming up (the program's own, Qt's)
    with path, as a user does: the pointer on its file name field (without a
    window manager the keyboard goes to the window under the pointer), a
    click into it, its text replaced by the typed path, Return. The caller
    waits for what the program does with the file."""
    end = time.monotonic() + seconds
    where = None
    while time.monotonic() < end:
        where = ask(program, "where fileNameEdit")
        if where and where != "where none":
            break
        time.sleep(0.1)
    else:
        fail(f"no file dialog to choose {path} in", err)
    xdotool("mousemove", *where.split()[1:3])
    xdotool("click", 1)
    xdotool("key", "ctrl+a")
    xdotool("type", path)
    # The dialog closes and the program goes on; the pointer is then over
    # another window, which may not take the sync key yet.
    xdotool("key", "Return", wait=False)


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


# The two sync keys the steps take turns with, and the program's answer to each.
_SYNC_KEYS = (("XF86Launch9", "synced"), ("XF86Launch8", "synced 8"))
_sync_turn = 0


def xdotool(*args, wait=True):
    """Sends the X events, then a sync key (XF86Launch9 or XF86Launch8, in
    the X server's default map, so xdotool need not remap a key for them; no
    one presses them), and waits for the program's answer to it, which it
    prints when that key arrives: X delivers in order, so every event before
    it has then reached the program's widgets. A key sent while X focus moves
    between windows reaches no one, so it goes again every few seconds; the
    steps take turns with the two keys, so an answer to a key sent twice can't
    end the next step. wait=False for a step the program ends with."""
    global _sync_turn
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)
    if _driven is None or not wait:
        return
    key, answer = _SYNC_KEYS[_sync_turn]
    _sync_turn = 1 - _sync_turn
    deadline = time.monotonic() + 60
    while True:
        subprocess.run(["xdotool", "key", key], check=True)
        resend_at = min(time.monotonic() + 5, deadline)
        line = ""
        while line != answer and time.monotonic() < resend_at:
            line = read_line(_driven, max(0.1, resend_at - time.monotonic()))
            if line is None:
                break
        if line == answer:
            return
        if line is None and _driven.poll() is not None or time.monotonic() >= deadline:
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


def beside_program_params(korvida, tool):
    """The built-in default parameters beside the program, made once."""
    params = os.path.join(os.path.dirname(korvida), "fraes_default.par")
    if not os.path.exists(params):
        subprocess.run([tool, "params-default", params], check=True, capture_output=True)


def import_dxf(tool, work, entities):
    """A drawing in the work folder made of the DXF entities through
    `korvida-tool import`; gives its path."""
    dxf = os.path.join(work, "zeichnung.dxf")
    with open(dxf, "w") as f:
        f.write("\n".join(["0", "SECTION", "2", "ENTITIES", *entities, "0", "ENDSEC", "0", "EOF"]) + "\n")
    drawing = os.path.join(work, "zeichnung.fdt")
    subprocess.run([tool, "import", dxf, "-o", drawing], check=True, capture_output=True)
    return drawing


def await_objects(program, err, count):
    """Waits until the program shows all count objects, then gives its
    answer to "canvas": a slow start leaves answers to the asks that timed
    out on their way, and they all come before the answer to one more line."""
    end = time.monotonic() + 30
    objects = None
    while time.monotonic() < end and objects != f"objects {count}":
        time.sleep(0.3)
        objects = ask(program, "objects")
    if objects != f"objects {count}":
        program.kill()
        fail(f"the drawing did not open: {objects!r}", err)
    program.stdin.write("canvas\n")
    program.stdin.flush()
    end = time.monotonic() + 60
    line = ""
    while time.monotonic() < end and line is not None and not line.startswith("canvas "):
        line = read_line(program, 60)
    return line


def open_dxf_drawing(korvida, tool, prefix, entities, count):
    """Starts the program on a virtual display with a drawing made of the
    DXF entities (through `korvida-tool import`), waits until it shows all
    count objects, and gives the program, its stderr file and the work folder.
    The built-in default parameters lie beside the program first."""
    beside_program_params(korvida, tool)
    work = work_folder(prefix)
    program, err = start_program(korvida, work, ["--open", import_dxf(tool, work, entities)])
    await_objects(program, err, count)
    return program, err, work


MM = 40000  # model units per millimetre


def read_png(path, last_row=None):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG, as the program's
    "screenshot" line writes it; each row a bytes object of its pixels' red,
    green and blue; only the rows up to last_row when it is given."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height if last_row is None else min(height, last_row + 1)):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if step == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
        previous = line
    return width, height, rows


def screen_marks(ask_line, path, box):
    """How many pixels of the screen in box (x, y, w, h) differ from the
    most frequent colour there: what the user sees drawn in it, read from
    a screenshot the program writes to path (the X server's own pixels,
    not the program's picture of its canvas)."""
    if ask_line(f"screenshot {path}") != "screenshot ok":
        raise RuntimeError(f"no screenshot {path}")
    x, y, w, h = box
    _, _, rows = read_png(path, y + h)
    counts = {}
    for row in rows[y:y + h]:
        for i in range(x, x + w):
            pixel = row[3 * i:3 * i + 3]
            counts[pixel] = counts.get(pixel, 0) + 1
    return w * h - max(counts.values())


def drawing_objects(tool, path):
    """(kind, [(x, y), ...]) of every live object, in slot order."""
    dump = subprocess.run([tool, "dump", path], check=True, capture_output=True, text=True).stdout
    pool = {}
    for m in re.finditer(r"^\s+(\d+): (-?\d+) (-?\d+) (-?\d+) (-?\d+) -> (-?\d+)$", dump, re.M):
        i, code, x, y, _z, nxt = (int(g) for g in m.groups())
        pool[i] = (code, x, y, nxt)
    out = []
    for m in re.finditer(r"^\s+slot \d+ live: .*? chain (\d+)/(\d+) .*? kind (\d+) ", dump, re.M):
        head, count, kind = (int(g) for g in m.groups())
        points, i = [], head
        for _ in range(count):
            if i not in pool:
                break
            code, x, y, nxt = pool[i]
            if i != head:
                points.append((x, y))
            i = nxt
        out.append((kind, points))
    return out


class CanvasRun:
    """The program on the virtual display with a new, empty drawing (or one
    made of DXF entities), the built-in default parameters beside it: where
    the canvas scripts start.
    Model points reach the screen through the developer line "at", controls
    and menu entries through "where"; the mouse moves by xdotool. Use it in
    a with block: a failed run leaves no program behind."""

    def __init__(self, argv, prefix, port=None, dxf=None):
        """argv: the script's, KORVIDA KORVIDA_TOOL; port: the controller's
        terminal, for a run that opens the milling window; dxf: (entities,
        count), a drawing made of the DXF entities opened instead of a new
        one, the run starting once it shows all count objects."""
        self.korvida, self.tool = argv[1:3]
        beside_program_params(self.korvida, self.tool)
        self.work = work_folder(prefix)
        args = ["--open", import_dxf(self.tool, self.work, dxf[0])] if dxf else []
        self.program, self.err = start_program(self.korvida, self.work, args, port=port)
        if dxf:
            answer = await_objects(self.program, self.err, dxf[1])
        else:
            end = time.monotonic() + 30
            answer = None
            while time.monotonic() < end and not (answer or "").startswith("canvas "):
                time.sleep(0.3)
                answer = self.ask("canvas")
        if not (answer or "").startswith("canvas "):
            self.fail(f"the program did not answer: {answer!r}")
        # Left, top, width and height of the canvas on the screen.
        self.canvas = tuple(int(v) for v in answer.split()[1:])
        if not dxf and self.ask("new") != "new ok":
            self.fail("no new drawing")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.program.poll() is None:
            self.program.kill()

    def ask(self, line, timeout=60):
        return ask(self.program, line, timeout)

    def fail(self, message):
        fail(message, self.err)

    def mode(self):
        return int((self.ask("mode") or "mode -1").split()[1])

    def at(self, x_mm, y_mm, on_canvas=True):
        """The screen pixel of a model point given in millimetres; it must
        lie on the canvas, where a press would reach the drawing, unless
        on_canvas is false (a point only measured)."""
        fields = (self.ask(f"at {round(x_mm * MM)} {round(y_mm * MM)}") or "").split()
        if len(fields) != 3:
            self.fail(f"no screen point for {x_mm} {y_mm}: {fields}")
        x, y = int(fields[1]), int(fields[2])
        if not on_canvas:
            return x, y
        cx, cy, cw, ch = self.canvas
        if not (cx + 5 < x < cx + cw - 5 and cy + 5 < y < cy + ch - 5):
            self.fail(f"({x_mm}, {y_mm}) mm lies off the canvas at {x} {y}; canvas {self.canvas}")
        return x, y

    def move(self, x_mm, y_mm):
        xdotool("mousemove", *self.at(x_mm, y_mm))

    def click(self, x_mm, y_mm, button=1):
        """A click on a model point, the pointer coming from a little off it
        so that the canvas sees a move before the press."""
        self.move(x_mm + 3, y_mm + 3)
        self.move(x_mm, y_mm)
        xdotool("click", button)

    def screen_place(self, line, what=None, seconds=30):
        """The x and y a developer line answers, once it names a place."""
        end = time.monotonic() + seconds
        where = self.ask(line)
        while time.monotonic() < end and (where is None or where.endswith(" none")):
            time.sleep(0.1)
            where = self.ask(line)
        if where is None or where.endswith(" none") or len(where.split()) != 3:
            self.fail(f"{what or 'no screen place'}: {line!r} gives {where!r}; {self.ask('mode')}")
        return [int(v) for v in where.split()[1:]]

    def place(self, name, what=None):
        """The screen place of a control or menu entry, once it shows."""
        return self.screen_place(f"where {name}", what)

    def click_on(self, name, what=None):
        xdotool("mousemove", *self.place(name, what))
        xdotool("click", 1)

    def type_into(self, name, text, what=None):
        """Clicks into the field name, types text over its text and ends
        with Return."""
        self.click_on(name, what)
        xdotool("key", "End", "shift+Home")
        xdotool("type", text)
        xdotool("key", "Return")

    def field(self, name):
        """The text the field name shows."""
        answer = self.ask(f"fieldtext {name}") or ""
        if not answer.startswith("fieldtext "):
            self.fail(f"no field {name}: {answer!r}")
        return answer[len("fieldtext "):]

    def save(self, name):
        """Saves the drawing into the work folder; gives its path."""
        path = os.path.join(self.work, name)
        if self.ask(f"save {path}") != "save ok":
            self.fail("the drawing was not saved")
        return path

    def end(self):
        self.program.terminate()
        self.program.wait(timeout=20)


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



def x_reference_switch(path, limit_switch_is_it):
    """Turns X's reference switch on, at "- Ende", in a default parameter
    file as the parameter window's page "Referenzschalter" would: the limit
    switch itself or a switch of its own. The page's block is the port's
    fixed text, the switch flags [axis][flag] (the limit switch is the
    reference switch, use a switch, two more), the four end texts and the
    order's fixed text."""
    with open(path, "rb") as f:
        data = f.read()
    end_text = rb"(?:\x00\x00|\x06\x00[+-] Ende)"
    found = list(re.finditer(rb"( {10})([\x00\x01]{12})(" + end_text + rb")(" + end_text * 3 + rb")([A-Z ]{10})",
                             data, re.S))
    if len(found) != 1:
        raise SystemExit(f"FAIL: the reference block is not found once in {path}: {len(found)}")
    m = found[0]
    flags = bytearray(m.group(2))
    flags[0] = 1 if limit_switch_is_it else 0
    flags[1] = 1  # X: use it
    x_end = struct.pack("<H", 6) + "- Ende".encode("cp1252")
    with open(path, "wb") as f:
        f.write(data[:m.start(2)] + bytes(flags) + x_end + data[m.end(3):])


class ControllerRun:
    """The program on the virtual display with its milling window's
    controller played by the simulated controller on a pseudo-terminal, both
    logging into a work folder of their own. argv is the script's:
    KORVIDA KORVIDA_SIMCONTROLLER KORVIDA_TOOL. A program folder of its own
    (own_folder) takes the files found beside the program, such as a
    parameter set made for one run: the program itself is linked there.
    With dxf (DXF entities) the program opens the drawing made of them;
    args go to the program too, such as a drawing to open."""

    def __init__(self, argv, prefix, sim_options=(), own_folder=False, params=None, dxf=None, args=()):
        korvida, simcontroller, self.tool = argv[1:4]
        self.work = work_folder(prefix)
        if own_folder:
            folder = os.path.join(self.work, "program")
            os.mkdir(folder)
            linked = os.path.join(folder, os.path.basename(korvida))
            try:
                os.link(korvida, linked)
            except OSError:
                shutil.copy2(korvida, linked)
            korvida = linked
        self.korvida = korvida
        ramp = machine_files(korvida, self.tool)
        if params:
            params(os.path.join(os.path.dirname(korvida), "fraes_default.par"))
        self.sim, self.sim_log, self.pty = start_simcontroller(simcontroller, ramp, os.path.join(self.work, "sim.log"),
                                                               *sim_options)
        args = list(args) + (["--open", import_dxf(self.tool, self.work, dxf)] if dxf else [])
        self.program, self.program_err = start_program(korvida, self.work, args, port=self.pty)

    def sim_text(self):
        # A handle of its own: the controller writes through the shared one,
        # and a seek on that would move where its next line lands.
        # Whole lines only: the controller may be writing the last one.
        with open(self.sim_log.name) as f:
            text = f.read()
        return text[:text.rfind("\n") + 1]

    def logs(self):
        self.program_err.seek(0)
        return [("simulated controller", self.sim_text()), ("korvida", self.program_err.read())]

    def fail(self, message):
        print("FAIL:", message)
        for name, text in self.logs():
            print(f"--- {name} ---\n{text[-4000:]}")
        sys.exit(1)

    def ask(self, line, timeout=60):
        return ask(self.program, line, timeout)

    def script(self, line):
        """A script line for the simulated controller."""
        self.sim.stdin.write(line + "\n")
        self.sim.stdin.flush()

    def sim_position(self):
        """The controller's position in motor steps, from its status line."""
        before = self.sim_text().count("\nrecords ")
        self.script("status")
        end = time.monotonic() + 30
        while time.monotonic() < end:
            lines = [l for l in self.sim_text().splitlines() if l.startswith("records ")]
            if len(lines) > before:
                fields = lines[-1].split()
                return [int(fields[5]), int(fields[6]), int(fields[7])]
            time.sleep(0.05)
        self.fail("no status line from the simulated controller")

    def until(self, what, check, seconds=60):
        """Waits until check() holds; fails with what after the bound."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if check():
                return
            time.sleep(0.1)
        self.fail(what)

    def where(self, name):
        """The screen point of the control, tab or menu entry name, or None."""
        answer = self.ask(f"where {name}")
        return None if not answer or answer == "where none" else answer.split()[1:3]

    def place(self, name, seconds=30):
        """The screen point of name once it is on the screen."""
        self.until(f"no control {name!r} on the screen", lambda: self.where(name) is not None, seconds)
        return self.where(name)

    def click(self, name, hold_until=None):
        """A click on name; with hold_until the button is held down until
        that holds (at most 30 s), however long a loaded machine takes to
        show what the press did."""
        x, y = self.place(name)
        xdotool("mousemove", x, y)
        if hold_until is None:
            xdotool("click", "1")
            return
        xdotool("mousedown", "1")
        end = time.monotonic() + 30
        while time.monotonic() < end and not hold_until():
            time.sleep(0.1)
        xdotool("mouseup", "1")

    def raise_main_window(self):
        """Raises the main window over the milling window that covers its
        menu bar, as a click on its title would under a window manager: the
        pointer on a corner of the canvas names the window to raise."""
        _, x, y, w, h = self.ask("canvas").split()
        xdotool("mousemove", int(x) + int(w) - 10, int(y) + int(h) - 10)
        where = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True,
                               text=True).stdout
        window = dict(line.split("=", 1) for line in where.split())["WINDOW"]
        xdotool("windowraise", window)

    def open_milling_window(self):
        """The milling window connected: positions shown and the connect's
        two stops at the controller."""
        if self.ask("open", timeout=30) != "open ok":
            self.fail("milling window did not connect")
        self.until("no positions shown", lambda: self.ask("positions") != "positions none")
        self.until("the connect's stops did not arrive", lambda: self.sim_text().count("frame 18") >= 2, 20)

    def close_milling_window(self, timeout=30):
        if self.ask("close", timeout=timeout) != "closed":
            self.fail("milling window did not close")

    def finish(self):
        """Closes the milling window and the program, ends the controller
        and fails on a protocol violation it logged."""
        self.close_milling_window()
        self.end()

    def end(self):
        """Ends the program (its milling window closed) and the controller
        and fails on a protocol violation the controller logged."""
        self.program.stdin.write("quit\n")
        self.program.stdin.flush()
        if self.program.wait(timeout=30) != 0:
            self.fail("program did not end cleanly")
        self.script("quit")
        self.sim.wait(timeout=10)
        if "VIOLATION" in self.sim_text():
            self.fail("protocol violation")

    def kill(self):
        for proc in (self.program, self.sim):
            if proc.poll() is None:
                proc.kill()
