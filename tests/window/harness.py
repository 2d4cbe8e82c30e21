"""A private desktop for the window tests: a virtual X server of its own,
Openbox, and the programs under test, driven with xdotool as a hand drives
them, seen through screenshots.

    from harness import Desktop, wait_until, differing_pixels

    with Desktop(scratch) as desktop:          # Xvfb + Openbox
        app = desktop.start(["wellory", "demo.118"])
        window = wait_until(lambda: desktop.window(pid=app.pid, name="^Wellory"),
                            what="the editor's window")
        desktop.focus(window)
        desktop.alt("f", "x")                   # File > Exit by its letters
        shot = desktop.screenshot("exit.png")   # a Pillow image of the screen
    # on leaving: programs terminated and waited for, Xvfb's socket and lock gone

Each Desktop takes the first free display number itself (-displayfd), so
any number of them run at once. Everything a program started here writes
to its home (HOME, XDG_*, WINEPREFIX) lands in the scratch folder. Waits are
polls with a deadline (`wait_until`), never fixed sleeps."""

import os
import re
import select
import signal
import socket
import subprocess
import sys
import time

from PIL import Image, ImageChops


class WindowTestFailure(AssertionError):
    pass


def fail(message):
    raise WindowTestFailure(message)


def wait_until(condition, timeout=10.0, what="the condition", interval=0.05):
    """Polls condition() until it returns something true and returns that;
    fails naming `what` once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out after %g s waiting for %s" % (timeout, what))
        time.sleep(interval)


def differing_pixels(a, b):
    """How many pixels of two same-sized pictures differ in any channel."""
    if a.size != b.size:
        fail("pictures of sizes %s and %s compared" % (a.size, b.size))
    bands = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).split()
    marked = bands[0].point(lambda v: 255 if v else 0)
    for band in bands[1:]:
        marked = ImageChops.lighter(marked, band.point(lambda v: 255 if v else 0))
    return marked.histogram()[255]


def colour_count(picture, rgb):
    """How many pixels of the picture have exactly the colour rgb."""
    colours = picture.convert("RGB").getcolors(picture.width * picture.height)
    return sum(n for n, colour in colours if colour == tuple(rgb))


def dark_rows(picture, threshold=64):
    """(first, count) of the run of rows whose mean grey is below threshold,
    from the first dark row to the last; None when no row is dark. The
    editor's picture (black background) lies between its light menu bar and
    its light status line."""
    means = picture.convert("L").resize((1, picture.height), Image.BOX)
    dark = [y for y in range(picture.height) if means.getpixel((0, y)) < threshold]
    return (dark[0], dark[-1] - dark[0] + 1) if dark else None


def stop(process, timeout):
    """Asks the process to end (SIGTERM) and kills it when it has not ended
    within timeout seconds; whether it ended when asked."""
    if process.poll() is not None:
        return True
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout)
        return True
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return False


def home_environment(scratch, name="home"):
    """HOME, the XDG folders and WINEPREFIX in the folder scratch/name, made."""
    home = os.path.join(scratch, name)
    runtime = os.path.join(home, ".runtime")
    env = dict(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_STATE_HOME=os.path.join(home, ".local", "state"),
               XDG_RUNTIME_DIR=runtime, WINEPREFIX=os.path.join(home, ".wine"))
    for setting in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                    "XDG_RUNTIME_DIR"):
        os.makedirs(env[setting], exist_ok=True)
    os.chmod(runtime, 0o700)
    return env


def scratch_environment(scratch, extra=None):
    """The caller's environment with every home and settings folder, Wine's
    prefix included, moved inside scratch; sanitizer settings for what the
    system's libraries do (not the editor's faults)."""
    env = dict(os.environ, **home_environment(scratch))
    # D-Bus and fontconfig keep caches for the life of the process; the X
    # keyboard library hands out strndup buffers without a final NUL (valid).
    suppressions = os.path.join(scratch, "lsan.supp")
    with open(suppressions, "w") as out:
        out.write("leak:libdbus-1.so\nleak:libfontconfig.so\n")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"),
                                                  "suppressions=" + suppressions]))
    if env.get("ASAN_OPTIONS"):
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    env.update(extra or {})
    return env


class Desktop:
    """A virtual X server (and, unless window_manager is False, Openbox) for
    one test. Use it in a with statement: leaving ends everything it started."""

    def __init__(self, scratch, screen="1280x1024", window_manager=True, key_repeat=(250, 30)):
        self.scratch = os.path.abspath(scratch)
        os.makedirs(self.scratch, exist_ok=True)
        self.screen = screen
        self.window_manager = window_manager
        self.key_repeat = key_repeat
        self.processes = []
        self.env = scratch_environment(self.scratch)

    # Starting and ending

    def __enter__(self):
        try:
            self._start_server()
            if self.key_repeat:
                self.run("xset", "r", "rate", *map(str, self.key_repeat))
            if self.window_manager:
                self._start_openbox()
            # The pointer in the bottom-right corner, where no window opens,
            # so that a new window is not hovered by chance.
            width, height = map(int, self.screen.split("x"))
            self.move(width - 1, height - 1)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and kind is not KeyboardInterrupt and self.display:
            try:
                self.screenshot("failure.png")
            except Exception:
                pass
        self.close()

    display = None

    def _start_server(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.scratch, "xvfb.log"), "wb")
        self.server = subprocess.Popen(
            # -noreset: the server otherwise resets when its last client
            # leaves (the first xset, say), and a client that connects while
            # it resets is refused; on a slow machine that window is wide.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen + "x24",
             "-nolisten", "tcp", "-noreset"], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            fail("Xvfb did not start: " + open(log.name, errors="replace").read())
        self.number = int(number)
        self.display = ":%d" % self.number
        self.env["DISPLAY"] = self.display

    def _start_openbox(self):
        # A server just started may refuse a client now and then on a busy
        # machine, sometimes for longer than an instant retry covers: before
        # each new try, wait until the server takes a client again.
        for _ in range(5):
            wm = self.start(["openbox"], log="openbox.log")
            try:
                wait_until(lambda: wm.poll() is not None or self._managed(), timeout=10,
                           what="Openbox to manage the screen")
            except WindowTestFailure:
                pass
            if self._managed():
                return
            self.end(wm)
            if not self._answers():
                # Unreachable: when a server that had this display number
                # before ends late, it can take the new server's socket with
                # it. A new server gets a new number.
                self._restart_server()
        fail("Openbox did not start: " + open(os.path.join(self.scratch, "openbox.log")).read())

    def _answers(self):
        try:
            return self.run("xset", "q", check=False, timeout=5) != ""
        except WindowTestFailure:
            return False

    def _restart_server(self):
        stop(self.server, 15)
        self._start_server()
        if self.key_repeat:
            self.run("xset", "r", "rate", *map(str, self.key_repeat))

    def _managed(self):
        return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)

    def start(self, argv, log=None, cwd=None, env=None, home=None):
        """Starts a program on this desktop with the scratch environment (and
        env on top; with a home of its own, scratch/home, when given); its
        output goes to the scratch file log (the program's name + .log unless
        given). Ended by close() unless ended before."""
        log_path = os.path.join(self.scratch, log or os.path.basename(argv[0]) + ".log")
        env = dict(self.env, **(home_environment(self.scratch, home) if home else {}), **(env or {}))
        with open(log_path, "ab") as out:
            process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=out)
        process.log_path = log_path
        self.processes.append(process)
        return process

    def end(self, process, timeout=10):
        """Terminates the process, and kills it only if it does not end."""
        stop(process, timeout)
        if process in self.processes:
            self.processes.remove(process)

    def close(self):
        """Ends every program started here, newest first, then the server,
        and checks that the server took its socket and lock file away."""
        for process in reversed(list(self.processes)):
            self.end(process)
        server = getattr(self, "server", None)
        if server is None:
            return
        self.server = None
        if not stop(server, 15):
            fail("Xvfb did not end when asked")
        if self.display:
            self.display = None
            left = self._left_behind(server.pid)
            if left:
                fail("Xvfb left %s behind" % ", ".join(left))

    def _left_behind(self, pid):
        """The socket and lock file of this server still there. A server
        started since may have taken the number: then its lock file holds
        its own process id, and its socket answers."""
        socket_path, lock = "/tmp/.X11-unix/X%d" % self.number, "/tmp/.X%d-lock" % self.number
        left = []
        try:
            with open(lock) as f:
                if int(f.read().strip() or 0) == pid:
                    left.append(lock)
        except (OSError, ValueError):
            pass
        if os.path.exists(socket_path):
            probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                probe.connect(socket_path)
            except OSError:
                left.append(socket_path)
            finally:
                probe.close()
        return left

    # X tools

    def run(self, *argv, check=True, timeout=30):
        """Runs an X tool on this display; returns its output. A tool that
        does not answer in time fails the test rather than hanging it."""
        try:
            done = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("%s did not answer within %d s" % (" ".join(argv), timeout))
        if check and done.returncode != 0:
            fail("%s: %s" % (" ".join(argv), done.stderr.strip()))
        return done.stdout

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *map(str, args), check=check)

    def windows(self, name=None, pid=None):
        """The visible windows, with a title matching the regular expression
        name and of the process pid, when given."""
        args = ["search", "--all", "--onlyvisible"]
        if pid is not None:
            args += ["--pid", pid]
        if name is not None or pid is None:
            args += ["--name", name or ""]
        return [int(w) for w in self.xdotool(*args, check=False).split()]

    def window(self, name=None, pid=None):
        found = self.windows(name, pid)
        return found[0] if found else None

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False).rstrip("\n")

    def framed(self, window):
        """Whether the window manager has put its frame about the window."""
        return "=" in self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False)

    def geometry(self, window):
        """(x, y, width, height) of the window's area on the screen, without
        the window manager's frame."""
        info = self.run("xwininfo", "-id", str(window))

        def field(label):
            return int(re.search(label + r":\s*(-?\d+)", info).group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def active(self):
        """The window that has the keyboard, or None (the window manager's
        active window; with none, the X server's input focus)."""
        query = "getactivewindow" if self.window_manager else "getwindowfocus"
        found = self.xdotool(query, check=False).split()
        return int(found[0]) if found else None

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window, check=False)

    # The keyboard and the mouse

    def key(self, *names):
        self.xdotool("key", *names)

    def key_down(self, name):
        self.xdotool("keydown", name)

    def key_up(self, name):
        self.xdotool("keyup", name)

    def hold(self, name, seconds):
        """Holds a key for about `seconds` (past the auto-repeat delay, if
        longer); returns the time it was held, measured here."""
        start = time.monotonic()
        self.key_down(name)
        time.sleep(seconds)
        self.key_up(name)
        return time.monotonic() - start

    def alt(self, letter, *then, opened=None):
        """Alt+letter, then each further letter; opened(n), when given, tells
        whether the n-th menu is open, and is waited for before the next key."""
        self.key("alt+" + letter)
        for n, next_letter in enumerate(then, start=1):
            if opened:
                wait_until(lambda: opened(n), timeout=10, what="menu %d to open" % n)
            self.key(next_letter)

    def type(self, text, delay_ms=30):
        self.xdotool("type", "--delay", delay_ms, text)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x=None, y=None, button=1, repeat=1):
        if x is not None:
            self.move(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def drag(self, x, y, dx, dy, steps=8):
        """Presses at (x, y) and moves by (dx, dy) in steps, as a hand does."""
        self.move(x, y)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.04)
            self.move(x + dx * i // steps, y + dy * i // steps)
        self.xdotool("mouseup", 1)

    # Pictures

    def screenshot(self, name=None, box=None):
        """The screen (or the box (x, y, width, height) of it) as a Pillow
        image; kept in the scratch folder as name when given."""
        path = os.path.join(self.scratch, name or ".screen.png")
        self.run("import", "-window", "root", path)
        picture = Image.open(path).convert("RGB")
        if box:
            x, y, w, h = box
            picture = picture.crop((x, y, x + w, y + h))
            if name:
                picture.save(path)
        return picture


def main(test, passed="PASS"):
    """Runs test() and turns a failure into a message and exit status 1."""
    try:
        test()
    except WindowTestFailure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
    if passed:
        print(passed)
