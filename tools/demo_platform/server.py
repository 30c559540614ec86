#!/usr/bin/env python3
"""Demo platform and test fixture server: one process serving three ports.

  platform  zone-list and login pages          --platform-port (default 18471)
  game      game pages                         --game-port     (default 18472)
  update    version page and signed builds     --update-port   (default 18473)

A port of 0 picks a free one. Once every port listens the server prints one line
"READY platform=P game=G update=U" and serves until SIGINT/SIGTERM.

Routes live in modules beside this file, one per role, imported when present:
platform_routes.py, game_routes.py, update_routes.py. A module exposes

    handle(request, state) -> bool       answer the request and return True, or return False
    add_arguments(parser)                optional: its own command-line options
    start(state)                         optional: called once the ports are known

`request` is the BaseHTTPRequestHandler with send_body(), send_text(), query() and
request.role; `state` is the ServerState below (options, scenario of an area, ports, urls).

Every port also answers these control routes:
  GET /__hits                     the request log, one "role METHOD raw-path" line per request
  GET /__reset                    clears the request log
  GET|POST /__scenario?name=N[&area=A]   switches the scenario of one area, or of all
  GET /__scenario                 the current scenarios, "area=name" lines
  GET /loaded                     the pages' onload beacon (recorded like every request)
  GET /event?...                  the pages' event reports (event_beacon.py), recorded likewise
"""

import argparse
import importlib
import os
import signal
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

ROLES = ("platform", "game", "update")
DEFAULT_PORTS = {"platform": 18471, "game": 18472, "update": 18473}
HERE = os.path.dirname(os.path.abspath(__file__))


class ServerState:
    def __init__(self, args, modules):
        self.args = args
        self.modules = modules
        self.ports = {}
        self._lock = threading.Lock()
        self._hits = []
        self._scenarios = {"*": args.scenario}
        self._release = threading.Event()
        self._hits_file = None
        if args.state_dir:
            os.makedirs(args.state_dir, exist_ok=True)
            self._hits_file = os.path.join(args.state_dir, "hits.log")

    def url(self, role, path="/"):
        return "http://%s:%d%s" % (self.args.bind, self.ports[role], path)

    def scenario(self, area):
        with self._lock:
            return self._scenarios.get(area, self._scenarios["*"])

    def set_scenario(self, name, area=None):
        with self._lock:
            if area:
                self._scenarios[area] = name
            else:
                self._scenarios = {"*": name}
            # Requests held by a stalling scenario end when the scenario changes.
            self._release.set()
            self._release = threading.Event()

    def scenarios_text(self):
        with self._lock:
            return "".join("%s=%s\n" % item for item in sorted(self._scenarios.items()))

    def hold(self, seconds):
        """Blocks a stalling answer until the scenario changes, shutdown or `seconds`."""
        with self._lock:
            release = self._release
        release.wait(seconds)

    def release_all(self):
        with self._lock:
            self._release.set()

    def record(self, role, method, path):
        line = "%s %s %s" % (role, method, path)
        with self._lock:
            self._hits.append(line)
            if self._hits_file:
                with open(self._hits_file, "a", encoding="utf-8") as f:
                    f.write(line + "\n")

    def hits_text(self):
        with self._lock:
            return "".join(line + "\n" for line in self._hits)

    def reset_hits(self):
        with self._lock:
            self._hits.clear()


class Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # Clients that hang up early (time-outs, aborted downloads) are part of the tests.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "DemoPlatform/1"
    role = None
    state = None

    def log_message(self, *args):
        pass

    def query(self):
        return {k: v[-1] for k, v in parse_qs(urlsplit(self.path).query).items()}

    def route(self):
        return urlsplit(self.path).path

    def send_body(self, status, body, content_type="text/html; charset=utf-8", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_text(self, status, text, content_type="text/plain; charset=utf-8"):
        self.send_body(status, text.encode("utf-8"), content_type)

    def control(self):
        route = self.route()
        if route == "/__hits":
            self.send_text(200, self.state.hits_text())
        elif route == "/__reset":
            self.state.reset_hits()
            self.send_text(200, "ok\n")
        elif route == "/__scenario":
            query = self.query()
            if "name" in query:
                self.state.set_scenario(query["name"], query.get("area"))
            self.send_text(200, self.state.scenarios_text())
        elif route in ("/loaded", "/event"):
            self.send_text(200, "ok\n")
        else:
            return False
        return True

    def answer(self):
        if not self.route().startswith("/__"):
            self.state.record(self.role, self.command, self.path)
        if self.control():
            return
        module = self.state.modules.get(self.role)
        if module is not None and module.handle(self, self.state):
            return
        self.send_text(404, "not found\n")

    def do_GET(self):
        self.answer()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.body = self.rfile.read(length) if length > 0 else b""
        self.answer()

    def do_HEAD(self):
        self.answer()


def load_modules():
    sys.path.insert(0, HERE)
    modules = {}
    for role in ROLES:
        name = role + "_routes"
        if os.path.exists(os.path.join(HERE, name + ".py")):
            modules[role] = importlib.import_module(name)
    return modules


def parse_arguments(modules, argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for role in ROLES:
        parser.add_argument("--%s-port" % role, type=int, default=DEFAULT_PORTS[role])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--state-dir", help="where hits.log is written and route modules keep their files")
    parser.add_argument("--scenario", default="initial")
    for module in modules.values():
        if hasattr(module, "add_arguments"):
            module.add_arguments(parser)
    return parser.parse_args(argv)


def main(argv=None):
    modules = load_modules()
    args = parse_arguments(modules, argv)
    state = ServerState(args, modules)
    servers = []
    for role in ROLES:
        handler = type("%sHandler" % role.capitalize(), (Handler,), {"role": role, "state": state})
        server = Server((args.bind, getattr(args, "%s_port" % role)), handler)
        state.ports[role] = server.server_address[1]
        servers.append(server)
    for module in modules.values():
        if hasattr(module, "start"):
            module.start(state)
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in servers]
    for thread in threads:
        thread.start()

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    print("READY " + " ".join("%s=%d" % (role, state.ports[role]) for role in ROLES), flush=True)
    stop.wait()
    state.release_all()
    for server in servers:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
