"""Runs a command on a virtual display of its own and exits with its exit
code: on_virtual_display.py COMMAND [ARGS...].

The X server picks its display number itself (-displayfd), taking the first
one whose lock it gets. xvfb-run -a instead looks for a number without a lock
file and starts the server there: two runs started together can both take
one number, and the one whose server lost then talks to the other's, which
refuses it ("Authorization required"). ctest starts as many runs at once as
the machine has cores."""
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile

SCREEN = "1280x1024x24"


def add_cookie(auth_file, display, cookie):
    subprocess.run(["xauth", "-q", "-f", auth_file, "add", display, "MIT-MAGIC-COOKIE-1", cookie],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_display_number(fd):
    """The number the server writes once it listens; empty if it ended
    without one."""
    text = b""
    while not text.endswith(b"\n"):
        chunk = os.read(fd, 16)
        if not chunk:
            break
        text += chunk
    return text.decode().strip()


def main():
    if len(sys.argv) < 2:
        print("usage: on_virtual_display.py COMMAND [ARGS...]", file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="korvida-display-")
    server = None
    # ctest ends a run over its time with SIGTERM: the server goes with it.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    try:
        auth_file = os.path.join(folder, "Xauthority")
        cookie = secrets.token_hex(16)
        # The server takes every cookie of its file, whatever display the
        # entry names; the clients look for their own display's, added once
        # the number is known.
        add_cookie(auth_file, ":0", cookie)
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp", "-auth", auth_file],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = read_display_number(read_end)
        os.close(read_end)
        if not number.isdigit():
            print("on_virtual_display: Xvfb did not start", file=sys.stderr)
            return 1
        display = ":" + number
        add_cookie(auth_file, display, cookie)
        env = dict(os.environ, DISPLAY=display, XAUTHORITY=auth_file)
        code = subprocess.call(sys.argv[1:], env=env)
        return 128 - code if code < 0 else code
    finally:
        if server is not None and server.poll() is None:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
