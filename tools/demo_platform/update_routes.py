"""Update server routes: the version page and the signed build it names.

The build served is the file --build names (default: build.bin in --state-dir when it is
there); its signature comes from the release tool (jovrelease sign, --jovrelease or $JOVRELEASE)
with the demo signing key. Scenarios of the area "update":

  uptodate       the page names the running launcher (--self): nothing to do
  uppercase      as uptodate, digest in upper case
  mode0/1/2      a new build with restart mode 0, 1 or 2
  mode1held      as mode1, but the build download stops half-way until the scenario
                 changes, then completes (the progress dialog can be seen mid-download)
  modetext       a new build with a restart mode that is not a number
  trailingspace  the digest field ends with a space: the download never matches
  badsig         the signature belongs to other bytes
  nosig          only four fields: no signature
  threefields    version, digest and restart mode only
  quotedbar      the version field is double-quoted and holds a "|"
  sixthfield     a new build plus a server-information address format
  http500        the version page answers 500
  refused        the download address points at a closed port
  stallpage      the version page never answers
  stall          the build download stops half-way and hangs
  overlimit      the build download streams 4 MiB without a length
  unicodeurl     the download address holds a space and Chinese characters; only its
                 percent-encoded form (encoded once) is served
  redirect       the download address answers with a redirect to the build
  initial        mode0 when --build is given, else uptodate (the demo's default)
"""

import os
import socket
import subprocess
import time
import zlib
from urllib.parse import quote

VERSION_PAGE = "/loginexeweb/yul/jovloginver.html"
BUILD_PATH = "/builds/jovlogin.bin"
UNICODE_BUILD = "/builds/新 版/jov login.bin"
REDIRECT_PATH = "/redirect/jovlogin.bin"
HERE = os.path.dirname(os.path.abspath(__file__))
DEMO_SECRET_KEY = os.path.join(HERE, "DEMO_ONLY_update_signing_secret_key.txt")
STREAM_CHUNK = 64 * 1024
OVERLIMIT_BYTES = 4 * 1024 * 1024
STALL_SECONDS = 120
PROGRESS_CATCH_UP_SECONDS = 0.5

_signatures = {}


def add_arguments(parser):
    group = parser.add_argument_group("update server")
    group.add_argument("--build", help="the new build the version page names")
    group.add_argument("--self", dest="self_path", help="the installed launcher (uptodate)")
    group.add_argument("--build-version", default="1.0.9.0")
    group.add_argument("--jovrelease", default=os.environ.get("JOVRELEASE", "jovrelease"),
                       help="the release tool that signs the build")
    group.add_argument("--signing-key", default=DEMO_SECRET_KEY)
    group.add_argument("--server-info-format",
                       help="sixth field of the version page (default: this server's game-host "
                            "server-information address)")


def start(state):
    args = state.args
    if not args.build and args.state_dir:
        stored = os.path.join(args.state_dir, "build.bin")
        if os.path.exists(stored):
            args.build = stored


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _digest(data):
    return "%08x" % (zlib.crc32(data) & 0xFFFFFFFF)


def _signature(args):
    stat = os.stat(args.build)
    key = (args.build, stat.st_mtime_ns, stat.st_size)
    if key not in _signatures:
        out = subprocess.run([args.jovrelease, "sign", "--key", args.signing_key, args.build],
                             check=True, capture_output=True, text=True)
        _signatures[key] = out.stdout.strip()
    return _signatures[key]


def _broken(signature):
    raw = bytearray(signature.encode("ascii"))
    raw[0] = ord("B") if raw[0] != ord("B") else ord("C")
    return raw.decode("ascii")


def _closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _scenario(state):
    name = state.scenario("update")
    if name == "initial":
        return "mode0" if state.args.build else "uptodate"
    return name


def version_page(state, scenario):
    args = state.args
    if scenario in ("uptodate", "uppercase"):
        digest = _digest(_read(args.self_path)) if args.self_path else "00000000"
        if scenario == "uppercase":
            digest = digest.upper()
        return "%s|%s|0|%s" % (args.build_version, digest, state.url("update", BUILD_PATH))
    build = _read(args.build)
    digest = _digest(build)
    signature = _signature(args)
    version = args.build_version
    mode = "0"
    url = state.url("update", BUILD_PATH)
    extra = []
    if scenario in ("mode1", "mode2", "mode1held"):
        mode = scenario[4]
    elif scenario == "modetext":
        mode = "abc"
    elif scenario == "trailingspace":
        digest += " "
    elif scenario == "badsig":
        signature = _broken(signature)
    elif scenario == "threefields":
        return "%s|%s|%s\r\n" % (version, digest, mode)
    elif scenario == "nosig":
        return "%s|%s|%s|%s\r\n" % (version, digest, mode, url)
    elif scenario == "quotedbar":
        version = '"%s|beta"' % version
    elif scenario == "sixthfield":
        extra = [args.server_info_format or state.url("game", "/serverinfo?zone=%s")]
    elif scenario == "refused":
        url = "http://127.0.0.1:%d%s" % (_closed_port(), BUILD_PATH)
    elif scenario == "unicodeurl":
        url = state.url("update", UNICODE_BUILD)
    elif scenario == "redirect":
        url = state.url("update", REDIRECT_PATH)
    return "|".join([version, digest, mode, url, signature] + extra) + "\r\n"


def _stream(request, data, length=None):
    request.send_response(200)
    request.send_header("Content-Type", "application/octet-stream")
    if length is None:
        request.send_header("Connection", "close")
        request.close_connection = True
    else:
        request.send_header("Content-Length", str(length))
    request.end_headers()
    _write(request, data)


def _write(request, data):
    try:
        for start in range(0, len(data), STREAM_CHUNK):
            request.wfile.write(data[start:start + STREAM_CHUNK])
            request.wfile.flush()
    except (BrokenPipeError, ConnectionResetError):
        pass


def send_build(request, state, scenario):
    build = _read(state.args.build)
    if scenario == "stall":
        _stream(request, build[:len(build) // 2], length=len(build))
        state.hold(STALL_SECONDS)
        request.close_connection = True
    elif scenario == "mode1held":
        half = len(build) // 2
        _stream(request, build[:half], length=len(build))
        # Clients report progress at most every ~100 ms: one more chunk after a pause
        # lets the report catch up with what has arrived before the transfer stops.
        time.sleep(PROGRESS_CATCH_UP_SECONDS)
        _write(request, build[half:half + STREAM_CHUNK])
        deadline = time.monotonic() + STALL_SECONDS
        while _scenario(state) == "mode1held" and time.monotonic() < deadline:
            state.hold(0.2)
        _write(request, build[half + STREAM_CHUNK:])
    elif scenario == "overlimit":
        _stream(request, build + b"\0" * (OVERLIMIT_BYTES - len(build)))
    else:
        request.send_body(200, build, "application/octet-stream")


def handle(request, state):
    route = request.route()
    scenario = _scenario(state)
    needs_build = scenario not in ("uptodate", "uppercase", "http500", "stallpage")
    if needs_build and not state.args.build and (route == VERSION_PAGE or route.startswith("/builds/")):
        request.send_text(503, "no build configured: start the server with --build\n")
        return True
    if route == VERSION_PAGE:
        if scenario == "http500":
            request.send_text(500, "internal error\n")
        elif scenario == "stallpage":
            state.hold(STALL_SECONDS)
            request.close_connection = True
        else:
            request.send_text(200, version_page(state, scenario))
        return True
    if route == REDIRECT_PATH:
        request.send_body(302, b"", headers={"Location": BUILD_PATH})
        return True
    # Only the exact once-encoded form names the build; a raw or twice-encoded path is 404.
    if request.path == BUILD_PATH or request.path == quote(UNICODE_BUILD):
        send_build(request, state, scenario)
        return True
    return False
