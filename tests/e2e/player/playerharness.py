"""The launcher as a player runs it: an installed copy of the real jovlogin in a private home,
the demo platform on the built-in ports, a desktop under X (Xvfb plus openbox), and the keys
and clicks of xdotool.

Every process started here carries one marker in its environment, so the launcher, the
browser processes, the restarted build, the demo server and the window manager are all
found and ended by the session's cleanup, whatever happened before.
"""

import configparser
import os
import re
import selectors
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
DEMO_SERVER = os.path.join(SOURCE_DIR, "tools", "demo_platform", "server.py")

# Generous: a loaded 2-core machine starts the browser in a few seconds, not minutes.
BOUND_S = 90


def _built_in_ports():
    """The demo hosts' ports the launcher was built with ("platform=P,game=G,update=U")."""
    text = os.environ.get("PLAYER_PORTS", "platform=18471,game=18472,update=18473")
    return {role: int(port) for role, port in (item.split("=") for item in text.split(","))}


PORTS = _built_in_ports()
# The update script ends every process of the installed file's name: a name of its own per
# session (15 characters, all of which the kernel keeps as the process name) keeps other
# launchers on this machine out of this session's updates, and this session out of theirs.
INSTALLED_PREFIX = "jovlogin-"
INSTALLED_MODE = 0o750
LOG_NAME = "aa_updateself_yuljov_log.txt"
PARAM_NAME = "aa_updateself_yuljov_param.ini"
STAMP = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ")

LOGIN_TITLE = "jovloginfrm"
UPDATE_TITLE = "自动更新"
BOX_TITLE = "提示"
CLEANER_TITLE = "清理缓存"


def wait_for(what, predicate, bound=BOUND_S):
    """Polls `predicate` until it returns something true, and returns that."""
    deadline = time.monotonic() + bound
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up after %d s waiting for %s" % (bound, what))
        time.sleep(0.1)


class ProcessJar:
    """Marks the processes of one session and ends all of them."""

    def __init__(self):
        self.marker = "PLAYER_E2E_SESSION=" + uuid.uuid4().hex
        self.children = []

    def env(self, extra=None):
        env = dict(os.environ)
        env.update(extra or {})
        name, value = self.marker.split("=", 1)
        env[name] = value
        return env

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("env", self.env())
        process = subprocess.Popen(argv, **kwargs)
        self.children.append(process)
        return process

    def pids(self):
        wanted = self.marker.encode() + b"\0"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if wanted in f.read():
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def end_all(self):
        for _ in range(50):
            pids = self.pids()
            if not pids:
                break
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
        for child in self.children:
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            if child.stdout:
                child.stdout.close()


class Desktop:
    """The X display of the session with a window manager (maximise and minimise need one),
    driven through xdotool."""

    def __init__(self, jar):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("no X display: run under xvfb-run")
        self.jar = jar
        self._window_manager = None
        wait_for("the window manager", self._window_manager_started)

    def _window_manager_started(self):
        # One that could not take over (the window manager of an earlier session was still
        # letting go, or it lost a race on a busy machine) has ended: start another.
        if self._window_manager is None or self._window_manager.poll() is not None:
            # --replace: the window manager of an earlier session may not have let go yet.
            self._window_manager = self.jar.spawn(["openbox", "--replace", "--sm-disable"],
                                                  stdout=subprocess.DEVNULL,
                                                  stderr=subprocess.DEVNULL)
        return self._window_manager_running()

    @staticmethod
    def _window_manager_running():
        # The root keeps naming the check window of a window manager that has gone; only a
        # live one still has that window.
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        found = re.search(r"window id # (0x[0-9a-f]+)", out)
        return found and subprocess.run(["xprop", "-id", found.group(1), "_NET_WM_NAME"],
                                        capture_output=True).returncode == 0

    @staticmethod
    def xdotool(*args, check=True):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True,
                              text=True)
        if check and done.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                           done.stderr.strip()))
        return done.stdout

    def windows(self, title, pid=None, visible=True):
        """Ids of the windows whose title starts with `title`."""
        args = ["search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid:
            args += ["--pid", pid]
        args += ["--name", "^" + re.escape(title)]
        return [int(w) for w in self.xdotool(*args, check=False).split()]

    def window(self, title, pid=None):
        return wait_for("a visible window " + title, lambda: self.windows(title, pid))[0]

    def wait_gone(self, title, pid=None):
        wait_for("no visible window " + title, lambda: not self.windows(title, pid))

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def states(self, window):
        """The window manager's _NET_WM_STATE atoms of a window."""
        out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"],
                             capture_output=True, text=True).stdout
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def focus(self, window):
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks at (x, y) inside `window`."""
        self.xdotool("mousemove", "--sync", "--window", window, x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 60, button)

    def drag(self, window, x, y):
        """Holds the left button at (x, y) inside `window` and moves the mouse on, a few
        pixels at a time like a hand, until the window follows it."""
        start = self.geometry(window)[:2]

        def moved():
            self.xdotool("mousemove_relative", "--sync", 6, 4)
            return self.geometry(window)[:2] != start

        self.xdotool("mousemove", "--sync", "--window", window, x, y, "mousedown", 1)
        try:
            wait_for("the window to follow the mouse", moved)
        finally:
            self.xdotool("mouseup", 1)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ports_free():
    for port in PORTS.values():
        with socket.socket() as s:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                return False
    return True


class DemoPlatform:
    """The demo platform on the launcher's built-in ports, serving `build` as the new one."""

    def __init__(self, jar, state_dir, build, installed, jovrelease, scenario):
        # Another launcher session may still hold the ports; they are free once it ends.
        wait_for("the demo ports %s to be free" % sorted(PORTS.values()), ports_free)
        argv = [sys.executable, DEMO_SERVER, "--state-dir", state_dir, "--build", build,
                "--self", installed, "--jovrelease", jovrelease, "--scenario", scenario]
        argv += ["--%s-port=%d" % item for item in PORTS.items()]
        self.process = jar.spawn(argv, stdout=subprocess.PIPE, text=True)
        with selectors.DefaultSelector() as sel:
            sel.register(self.process.stdout, selectors.EVENT_READ)
            if not sel.select(BOUND_S):
                raise AssertionError("the demo platform did not start")
        line = self.process.stdout.readline()
        if not line.startswith("READY"):
            raise AssertionError("the demo platform did not start: %r" % line)

    @staticmethod
    def get(role, path):
        url = "http://127.0.0.1:%d%s" % (PORTS[role], path)
        with urllib.request.urlopen(url, timeout=30) as reply:
            return reply.read().decode("utf-8")

    def set_scenario(self, name, area="update"):
        self.get("update", "/__scenario?name=%s&area=%s" % (name, area))

    def hits(self):
        return self.get("update", "/__hits").splitlines()

    def count(self, role, path_prefix):
        prefix = "%s GET %s" % (role, path_prefix)
        return sum(1 for line in self.hits() if line.startswith(prefix))

    def events(self, role):
        """The event reports of the pages on one port, as query strings, in order."""
        prefix = "%s GET /event?" % role
        return [line[len(prefix):] for line in self.hits() if line.startswith(prefix)]


class Launcher:
    """An installed copy of the launcher in a folder of its own, with a private home."""

    def __init__(self, jar, root, binary):
        self.jar = jar
        self.root = root
        self.home = os.path.join(root, "home")
        self.cache = os.path.join(self.home, ".cache")
        for folder in (self.cache, os.path.join(self.home, "Desktop")):
            os.makedirs(folder, exist_ok=True)
        self.install_dir = os.path.join(root, "my games")
        os.makedirs(self.install_dir)
        self.exe = os.path.join(self.install_dir, INSTALLED_PREFIX + uuid.uuid4().hex[:6])
        shutil.copyfile(binary, self.exe)
        os.chmod(self.exe, INSTALLED_MODE)
        self.state_dir = os.path.join(self.cache, "jovlogin")
        self.log_file = os.path.join(self.state_dir, LOG_NAME)
        self.param_file = os.path.join(self.state_dir, PARAM_NAME)
        self.stderr_file = os.path.join(root, "launcher-stderr.txt")
        self.process = None

    def env(self):
        return self.jar.env({
            "HOME": self.home,
            "XDG_CACHE_HOME": self.cache,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
        })

    def start(self):
        with open(self.stderr_file, "ab") as stderr:
            self.process = self.jar.spawn([self.exe], cwd=self.root, env=self.env(),
                                          stdout=subprocess.DEVNULL, stderr=stderr)
        return self.process

    def running_pids(self):
        """Processes running the installed file as it is now (a replaced file is another)."""
        found = []
        for pid in self.jar.pids():
            try:
                if os.readlink("/proc/%d/exe" % pid) == self.exe:
                    found.append(pid)
            except OSError:
                pass
        return found

    def log_lines(self):
        try:
            with open(self.log_file, "rb") as f:
                text = f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return []
        return [STAMP.sub("", line) for line in text.splitlines() if line]

    def wait_log(self, line, count=1):
        """Waits until the log holds `line` (a whole line) at least `count` times."""
        wait_for("log line %r x%d" % (line, count), lambda: self.log_lines().count(line) >= count)

    def installed_bytes(self):
        with open(self.exe, "rb") as f:
            return f.read()

    def installed_mode(self):
        return os.stat(self.exe).st_mode & 0o7777

    def param(self, section):
        ini = configparser.ConfigParser(interpolation=None, strict=False)
        ini.optionxform = str
        ini.read(self.param_file, encoding="utf-8")
        return dict(ini[section]) if ini.has_section(section) else {}


class Session:
    """One player's machine: temp folders, desktop, demo platform and the installed launcher.

    Use as a context manager; leaving it ends every process it started.
    """

    def __init__(self, binary, jovrelease, scenario="uptodate"):
        self.binary = binary
        self.jovrelease = jovrelease
        self.scenario = scenario

    def __enter__(self):
        self.jar = ProcessJar()
        self.root = tempfile.mkdtemp(prefix="player-e2e-")
        try:
            self.new_build = self._make_new_build()
            self.desktop = Desktop(self.jar)
            self.launcher = Launcher(self.jar, self.root, self.binary)
            self.platform = DemoPlatform(self.jar, os.path.join(self.root, "platform"),
                                         self.new_build, self.launcher.exe, self.jovrelease,
                                         self.scenario)
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, exc_type, *_):
        self.jar.end_all()
        if exc_type is not None and hasattr(self, "launcher"):
            self._report()
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def _report(self):
        """What a failed run leaves behind for the reader of the test output."""
        print("---- launcher log (last lines)", file=sys.stderr)
        for line in self.launcher.log_lines()[-40:]:
            print("  " + line, file=sys.stderr)
        try:
            print("---- demo platform requests", file=sys.stderr)
            for line in self.platform.hits()[-30:]:
                print("  " + line, file=sys.stderr)
        except (AttributeError, OSError):
            pass

    def _make_new_build(self):
        """A newer build: the launcher's own bytes with a release note appended, so its
        digest differs while it still runs."""
        path = os.path.join(self.root, "new-build.bin")
        with open(self.binary, "rb") as src, open(path, "wb") as dst:
            shutil.copyfileobj(src, dst)
            dst.write(b"\0release 1.0.9.0\0")
        return path

    def new_build_bytes(self):
        with open(self.new_build, "rb") as f:
            return f.read()
