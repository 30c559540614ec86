"""A script for the demo pages that reports the page's own mouse and key events.

Each event becomes one request "/event?type=T&button=B&key=K&ctrl=0|1" on the page's own
port, sent one after another so the request log keeps their order. Tests read it to see
what reached the page (a right-button press, a key the launcher should have kept).
"""

SCRIPT = """<script>
(function () {
  var queue = Promise.resolve();
  function report(e) {
    var q = "type=" + e.type + "&button=" + (e.button === undefined ? "" : e.button) +
            "&key=" + encodeURIComponent(e.key || "") + "&ctrl=" + (e.ctrlKey ? 1 : 0);
    queue = queue.then(function () { return fetch("/event?" + q); }).catch(function () {});
  }
  ["mousedown", "mouseup", "contextmenu", "keydown"].forEach(function (t) {
    document.addEventListener(t, report, true);
  });
})();
</script>"""
