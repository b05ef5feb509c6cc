"""The web page's weight and start in headless Chromium, for tools/bench.sh.

    web_bench.py SITE [RUNS]

Serves the built site (build-web/site) on 127.0.0.1 and opens it RUNS times (21 by default),
each time in a fresh browser context with the cache off. Prints "key value" lines:

- files, bytes, gzip_bytes: what the page loaded (every request of the first run), unpacked and
  each file gzipped at level 9, as a server sends precompressed files; then a line "file PATH
  BYTES GZIP_BYTES" for each;
- ready_ms, painted_ms, fcp_ms: the medians over the runs, from the navigation's start, of the
  moment the form's root got data-ready, of the whole form painted, and of the first contentful
  paint. The form is painted by the first frame after data-ready: that frame's end, or the first
  contentful paint where the form was ready before anything was painted.
"""

import gzip
import os
import statistics
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "browser"))
from browser import Chromium, Site  # noqa: E402

# Before any script of the page: note when the root gets data-ready, and when the frame drawn
# with it has gone out (a task queued from the frame's animation callback runs after the paint).
TIMING = """
new MutationObserver((changes, observer) => {
  for (const c of changes) {
    if (c.target.id === 'Kelvor' && c.target.hasAttribute('data-ready')) {
      observer.disconnect();
      window.kelvoreReady = performance.now();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { window.kelvorePainted = performance.now(); };
        channel.port2.postMessage(0);
      });
      return;
    }
  }
}).observe(document, {subtree: true, childList: true, attributes: true,
                      attributeFilter: ['data-ready']});
"""


def main(site_folder: str, runs: int) -> int:
    site = Site(site_folder)
    browser = Chromium()
    ready, painted, fcp = [], [], []
    loaded: list[str] = []
    try:
        # One tab, as a player's: its renderer process stays from one navigation to the next.
        page = browser.new_page()
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": TIMING})
        for run in range(runs + 1):
            before = len(page.events("Network.responseReceived"))
            # So that only the new document can answer the wait below.
            page.evaluate("delete window.kelvorePainted")
            page.send("Page.navigate", {"url": site.origin + "/"})
            page.wait("window.kelvorePainted !== undefined &&"
                      " performance.getEntriesByName('first-contentful-paint').length",
                      "the form painted")
            times = page.evaluate(
                "[kelvoreReady, kelvorePainted,"
                " performance.getEntriesByName('first-contentful-paint')[0].startTime]")
            # The first navigation starts the tab's renderer: it is not counted.
            if run > 0:
                ready.append(times[0])
                painted.append(max(times[1], times[2]))
                fcp.append(times[2])
            if run == 1:
                # Whatever the page fetches once it is ready counts too: the pictures.
                page.wait("[...document.images].every(i => i.complete)", "the pictures")
                loaded = [r["response"]["url"]
                          for r in page.events("Network.responseReceived")[before:]]
    finally:
        browser.close()
        site.close()

    total = packed = 0
    lines = []
    for url in loaded:
        path = urllib.parse.urlparse(url).path
        if not url.startswith(site.origin):
            print("a request elsewhere: " + url, file=sys.stderr)
            return 1
        name = path.lstrip("/") or "index.html"
        with open(os.path.join(site_folder, name), "rb") as f:
            data = f.read()
        size, gz = len(data), len(gzip.compress(data, compresslevel=9, mtime=0))
        total += size
        packed += gz
        lines.append("file %s %d %d" % (name, size, gz))
    print("files %d" % len(loaded))
    print("bytes %d" % total)
    print("gzip_bytes %d" % packed)
    print("ready_ms %.1f" % statistics.median(ready))
    print("painted_ms %.1f" % statistics.median(painted))
    print("fcp_ms %.1f" % statistics.median(fcp))
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 21))
