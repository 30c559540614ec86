#!/usr/bin/env python3
"""Start-up time and memory of the launcher beside the engine's floor and a plain browser.

Run by hand under a display (or xvfb-run) after building:

    xvfb-run -a -s "-screen 0 1920x1080x24" python3 bench/startup/startup_bench.py --build build

For each program, alternating, --runs times: spawn it, then take
  loaded    spawn -> the page's onload beacon (GET /loaded) reaching the demo server
  shown     spawn -> the login window mapped          (launcher only)
  revealed  spawn -> "timer check login DownloadOk"   (launcher only: the page in view)
  pss       summed PSS of the program's processes one second after the beacon
and print the medians. The demo server runs on the launcher's built-in ports with the
update check answering "up to date".
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
POLL = 0.01


def built_in(build, name):
    """A URL of the build's configuration (generated/buildconfig.h)."""
    with open(os.path.join(build, "generated", "buildconfig.h"), encoding="utf-8") as f:
        return re.search(r'%s\[\] = u8"([^"]*)"' % name, f.read()).group(1)


def port_of(url):
    return int(re.match(r"http://[^:/]+:(\d+)/", url).group(1))


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def count_loaded(hits_path):
    try:
        with open(hits_path, encoding="utf-8") as f:
            return sum(1 for line in f if line.startswith("platform GET /loaded"))
    except OSError:
        return 0


def window_shown(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def log_has(path, text):
    try:
        with open(path, encoding="utf-8", errors="replace", newline="") as f:
            return text in f.read()
    except OSError:
        return False


def measure(command, env, hits_path, launcher_log=None, timeout=60):
    before = count_loaded(hits_path)
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    result = {}
    try:
        while time.monotonic() - start < timeout and len(result) < (3 if launcher_log else 1):
            now = time.monotonic() - start
            if "loaded" not in result and count_loaded(hits_path) > before:
                result["loaded"] = now
            if launcher_log:
                if "shown" not in result and window_shown("jovloginfrm"):
                    result["shown"] = now
                if "revealed" not in result and log_has(launcher_log, "timer check login DownloadOk\r\n"):
                    result["revealed"] = now
            time.sleep(POLL)
        if "loaded" in result:
            time.sleep(max(0.0, result["loaded"] + 1.0 - (time.monotonic() - start)))
            result["pss"] = pss_kib(proc.pid) / 1024.0
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    launcher = os.path.join(args.build, "src/app/jovlogin")
    viewer = os.path.join(args.build, "bench/startup/startup_minimalviewer")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    login_url = built_in(args.build, "loginUrl")
    update_port = port_of(built_in(args.build, "versionPageUrl"))

    work = tempfile.mkdtemp(prefix="startup_bench_")
    state_dir = os.path.join(work, "server")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools/demo_platform/server.py"),
                               "--state-dir", state_dir, "--self", launcher,
                               "--platform-port", str(port_of(login_url)), "--game-port", "0",
                               "--update-port", str(update_port)],
                              stdout=subprocess.PIPE, text=True)
    if not server.stdout.readline().startswith("READY"):
        sys.exit("demo server did not start")
    subprocess.run(["curl", "-fsS", "http://127.0.0.1:%d/__scenario?area=update&name=uptodate" % update_port],
                   stdout=subprocess.DEVNULL, check=True)
    hits = os.path.join(state_dir, "hits.log")

    env = dict(os.environ)
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    env.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu")
    programs = [("launcher", [launcher]), ("qtwebengine floor", [viewer, login_url])]
    if chromium:
        programs.append(("chromium --app", [chromium, "--app=" + login_url, "--no-first-run",
                                            "--user-data-dir=" + os.path.join(work, "chromium")]
                         + (["--no-sandbox"] if os.geteuid() == 0 else [])))
    else:
        print("chromium is not installed: compared with the floor only")

    results = {name: [] for name, _ in programs}
    try:
        for run in range(args.runs):
            for name, command in programs:
                home = os.path.join(work, "home-%s-%d" % (name.split()[0], run))
                os.makedirs(os.path.join(home, "Desktop"))
                run_env = dict(env, HOME=home, XDG_CACHE_HOME=home, XDG_CONFIG_HOME=home)
                log = os.path.join(home, "jovlogin", "aa_updateself_yuljov_log.txt") if name == "launcher" else None
                results[name].append(measure(command, run_env, hits, log))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
        shutil.rmtree(work, ignore_errors=True)

    print("medians of %d runs" % args.runs)
    for name, runs in results.items():
        parts = []
        for key, unit in (("shown", "ms"), ("loaded", "ms"), ("revealed", "ms"), ("pss", "MiB")):
            values = [r[key] for r in runs if key in r]
            if values:
                value = statistics.median(values)
                parts.append("%s %s %s" % (key, round(value * 1000) if unit == "ms" else round(value), unit))
        print("  %-18s %s" % (name, ", ".join(parts)))


if __name__ == "__main__":
    main()
