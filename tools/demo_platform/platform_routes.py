"""Platform pages of the demo server: the zone-list and login page and its scenarios.

Scenarios of the area "platform" (switch with /__scenario?name=N&area=platform):
  initial     the zone-list page answers at once
  stall       the zone-list page is held until the scenario changes (or 10 minutes pass)
  fail        the zone-list page answers HTTP 500
  downloads   the page stops itself while an image is still loading: the browser reports
              its download as ended but the document never completes
"""

import html
import secrets
import threading
from http.cookies import SimpleCookie
from urllib.parse import parse_qs, quote

from event_beacon import SCRIPT as EVENT_BEACON

ZONE_COUNT = 40
ZONE_NAMES = ("青龙", "白虎", "朱雀", "玄武", "麒麟", "凤凰", "神木", "天泉")
COOKIE = "yul_sid"

_sessions = {}
_sessions_lock = threading.Lock()

STYLE = """
body { margin: 0; font: 13px "WenQuanYi Micro Hei", sans-serif; color: #e8d8b0;
       background: linear-gradient(#231b12, #120e0a); }
header { padding: 10px 18px; background: #3a2c17; border-bottom: 1px solid #8c6a2a; }
header h1 { margin: 0; font-size: 18px; color: #f1dca0; display: inline; }
header span { margin-left: 12px; color: #c9a24f; }
main { display: flex; gap: 14px; padding: 12px 18px; }
form, .news { background: #1d1710; border: 1px solid #5a4526; border-radius: 6px; padding: 10px; }
form { width: 170px; }
form input { width: 150px; margin: 3px 0 8px; background: #120e0a; color: #f1dca0;
             border: 1px solid #8c6a2a; padding: 3px; }
form button { background: #c9a24f; border: 0; padding: 4px 14px; color: #1d1710; }
.zones { flex: 1; display: grid; grid-template-columns: repeat(4, 1fr); gap: 6px; }
.zones a { display: block; padding: 5px 6px; background: #2b2218; border: 1px solid #5a4526;
           border-radius: 4px; color: #f1dca0; text-decoration: none; }
.zones a:hover { background: #c9a24f; color: #1d1710; }
iframe { width: 170px; height: 120px; border: 0; }
"""


def _user_of(request):
    cookie = SimpleCookie(request.headers.get("Cookie", ""))
    sid = cookie[COOKIE].value if COOKIE in cookie else ""
    with _sessions_lock:
        return sid, _sessions.get(sid)


def _zone_list(state, sid):
    links = []
    for zone in range(1, ZONE_COUNT + 1):
        href = state.url("game", "/oxbow_gameboot.php?zoneid=%d&sid=%s" % (zone, quote(sid or "guest")))
        name = ZONE_NAMES[(zone - 1) % len(ZONE_NAMES)]
        links.append('<a href="%s">%d区 %s</a>' % (html.escape(href), zone, name))
    return "\n".join(links)


def _zone_page(request, state, extra_body=""):
    sid, user = _user_of(request)
    if user:
        account = '<p>欢迎，%s</p><p><a href="/logout" style="color:#c9a24f">退出登录</a></p>' % html.escape(user)
    else:
        account = ('<form method="post" action="/login">账号<input name="user" id="user">'
                   '密码<input name="password" type="password" id="password">'
                   '<button type="submit" id="loginbtn">登录</button></form>')
    return """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>yul 游戏大厅</title><style>%s</style></head>
<body onload="fetch('/loaded')">
<header><h1>yulTovuna</h1><span>选择服务器进入游戏</span></header>
<main>
<div>%s<div class="news"><iframe src="/news.html" name="news"></iframe></div></div>
<div class="zones">%s</div>
</main>%s%s
</body></html>""" % (STYLE, account, _zone_list(state, sid), extra_body, EVENT_BEACON)


def _news_page():
    return """<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body style="margin:4px;font:12px sans-serif;color:#e8d8b0;background:#1d1710">
<b>公告</b><br>新服「天泉」今日开放。<br><a href="/news.html?more=1" style="color:#c9a24f">更多</a>
</body></html>"""


def _login(request):
    fields = parse_qs(getattr(request, "body", b"").decode("utf-8", "replace"))
    user = (fields.get("user") or [""])[-1].strip() or "guest"
    sid = secrets.token_hex(8)
    with _sessions_lock:
        _sessions[sid] = user
    request.send_body(302, b"", headers={"Location": "/zonelist_s.html",
                                         "Set-Cookie": "%s=%s; Path=/; HttpOnly" % (COOKIE, sid)})


def _zonelist(request, state):
    scenario = state.scenario("platform")
    if scenario == "stall":
        state.hold(600)
        scenario = state.scenario("platform")
    if scenario == "fail":
        request.send_text(500, "<html><body>platform error</body></html>", "text/html; charset=utf-8")
    elif scenario == "downloads":
        stop_early = '<img src="/slow.png"><script>window.stop();</script>'
        request.send_text(200, _zone_page(request, state, stop_early), "text/html; charset=utf-8")
    else:
        request.send_text(200, _zone_page(request, state), "text/html; charset=utf-8")


def handle(request, state):
    route = request.route()
    if route == "/zonelist_s.html":
        _zonelist(request, state)
    elif route == "/news.html":
        request.send_text(200, _news_page(), "text/html; charset=utf-8")
    elif route == "/login" and request.command == "POST":
        _login(request)
    elif route == "/logout":
        request.send_body(302, b"", headers={"Location": "/zonelist_s.html",
                                             "Set-Cookie": "%s=; Path=/; Max-Age=0" % COOKIE})
    elif route == "/slow.png":
        state.hold(600)
        request.send_body(200, b"", "image/png")
    else:
        return False
    return True
