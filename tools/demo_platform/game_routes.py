"""Game pages of the demo server, and the server-information replies.

  /oxbow_gameboot.php?zoneid=N&sid=S   the game page of zone N: a link back to the platform's
                                       zone list, a link whose query only carries the
                                       platform's address (percent-encoded), a frame with its
                                       own link back to the platform, and two links that ask
                                       for a new window
  /play?zoneid=N                       another game page (where the encoded link leads)
  /frame.html                          the frame's page
  /popup.html                          what the new-window links open
  /serverinfo?zone=Z                   server information for zone Z as XML

Scenarios of the area "serverinfo" (switch with /__scenario?name=N&area=serverinfo):
  initial    code 1 and the server's name (also for any unknown name)
  zonecode   code equal to the zone number
  code0      code 0: the name is not confirmed
  nested     code and server_name nested deeper, after a decoy inside a later sibling
  uppercase  element names in upper case
  emptyname  code 1 with an empty server_name
  notxml     a plain-text reply
  hold       the reply waits until the scenario changes (then answers as that one)
"""

import html
from urllib.parse import quote

from event_beacon import SCRIPT as EVENT_BEACON

STYLE = """
body { margin: 0; font: 13px "WenQuanYi Micro Hei", sans-serif; color: #e8d8b0;
       background: radial-gradient(#3a2c17, #120e0a 70%); }
header { padding: 8px 14px; background: #2b2218; border-bottom: 1px solid #8c6a2a; }
header b { color: #f1dca0; font-size: 16px; }
a { color: #c9a24f; margin-right: 14px; }
.stage { margin: 14px; height: 260px; border: 1px solid #5a4526; border-radius: 6px;
         display: flex; align-items: center; justify-content: center; font-size: 40px;
         color: #c9a24f; background: #1d1710; }
iframe { width: 260px; height: 60px; border: 1px solid #5a4526; margin: 0 14px; }
"""


def add_arguments(parser):
    group = parser.add_argument_group("game pages")
    group.add_argument("--platform-link",
                       help="where the game pages link back to (default: this server's zone list)")


def _platform_link(state):
    return state.args.platform_link or state.url("platform", "/zonelist_s.html")


def server_name(zone):
    return "yulTovuna 双线%s服" % zone


def _game_page(state, zone, title):
    platform = _platform_link(state)
    encoded = "/play?zoneid=%s&return=%s" % (quote(zone), quote(platform, safe=""))
    return """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%(title)s</title><style>%(style)s</style></head>
<body onload="fetch('/loaded')">
<header><b>%(title)s</b></header>
<div class="stage">Tovuna · %(zone)s区</div>
<p style="margin:0 14px 10px">
<a id="back" href="%(platform)s">返回大厅</a>
<a id="encoded" href="%(encoded)s">继续游戏</a>
<a id="blank" href="/popup.html" target="_blank">活动</a>
<a id="popup" href="#" onclick="window.open('/popup.html'); return false;">弹窗</a>
</p>
<iframe id="side" name="side" src="/frame.html"></iframe>
%(beacon)s
</body></html>""" % {
        "beacon": EVENT_BEACON,
        "title": html.escape(title),
        "style": STYLE,
        "zone": html.escape(zone),
        "platform": html.escape(platform),
        "encoded": html.escape(encoded),
    }


def _frame_page(state):
    platform = _platform_link(state)
    return """<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body style="margin:4px;font:12px sans-serif;color:#e8d8b0;background:#1d1710">
游戏公告 <a id="frameback" href="%s" style="color:#c9a24f">换区</a>
</body></html>""" % html.escape(platform)


def _server_info(state, zone):
    scenario = state.scenario("serverinfo")
    if scenario == "hold":
        state.hold(600)
        scenario = state.scenario("serverinfo")
    name = html.escape(server_name(zone))
    code = html.escape(zone) if scenario == "zonecode" else "0" if scenario == "code0" else "1"
    if scenario == "notxml":
        return "text/plain; charset=utf-8", "code=1 server_name=%s" % name
    if scenario == "nested":
        body = ("<result><meta><stamp>1</stamp></meta><data><server><code>%s</code>"
                "<server_name>%s</server_name></server></data><code>0</code>"
                "<server_name>decoy</server_name></result>" % (code, name))
    elif scenario == "uppercase":
        body = "<RESULT><CODE>%s</CODE><SERVER_NAME>%s</SERVER_NAME></RESULT>" % (code, name)
    elif scenario == "emptyname":
        body = "<result><code>1</code><server_name></server_name></result>"
    else:
        body = "<result><code>%s</code><server_name>%s</server_name></result>" % (code, name)
    return "text/xml; charset=utf-8", '<?xml version="1.0" encoding="UTF-8"?>\n' + body


def handle(request, state):
    route = request.route()
    query = request.query()
    zone = query.get("zoneid", "")
    if route == "/oxbow_gameboot.php":
        request.send_text(200, _game_page(state, zone, "yulTovuna %s区" % zone),
                          "text/html; charset=utf-8")
    elif route == "/play":
        request.send_text(200, _game_page(state, zone, "yulTovuna %s区 · 继续" % zone),
                          "text/html; charset=utf-8")
    elif route == "/frame.html":
        request.send_text(200, _frame_page(state), "text/html; charset=utf-8")
    elif route == "/popup.html":
        request.send_text(200, "<!DOCTYPE html><title>活动</title><p>活动页</p>",
                          "text/html; charset=utf-8")
    elif route == "/serverinfo":
        content_type, text = _server_info(state, query.get("zone", ""))
        request.send_text(200, text, content_type)
    else:
        return False
    return True
