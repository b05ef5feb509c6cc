"""The web page's weight and start in headless Chromium, for tools/bench.sh.

    web_bench.py SITE [RUNS]

Serves the built site (build-web/site) on 127.0.0.1 and opens it RUNS times (21 by default),
each time in a fresh browser context with the cache off. Prints "key value" lines:

- files, bytes, gzip_bytes: what the page loaded (every request of the first counted run),
  unpacked and as served: each file gzipped at level 9, as a server sends precompressed files,
  but the pictures as they are; then a line
  "file PATH BYTES GZIP_BYTES" for each; the same with "_2x" for a screen of two device pixels
  to the CSS pixel;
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
from browser import Chromium, Page, Site  # noqa: E402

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


def loaded_files(page: Page, origin: str, since: int) -> list[str]:
    """The paths of what the page loaded since the event numbered since, once every picture is
    in (a picture may come after data-ready)."""
    page.wait("[...document.images].every(i => i.complete)", "the pictures")
    urls = [r["response"]["url"] for r in page.events("Network.responseReceived")[since:]]
    elsewhere = [u for u in urls if not u.startswith(origin + "/")]
    if elsewhere:
        raise RuntimeError("requests elsewhere: %s" % elsewhere)
    return [urllib.parse.urlparse(u).path.lstrip("/") or "index.html" for u in urls]


def weigh(site_folder: str, names: list[str], key: str) -> list[str]:
    """Prints the files' count and their sizes unpacked and gzipped, each line's key ending in
    key; returns a line for each file."""
    total = packed = 0
    lines = []
    for name in names:
        with open(os.path.join(site_folder, name), "rb") as f:
            data = f.read()
        size = len(data)
        # Pictures go as they are: their own compression leaves gzip nothing to gain.
        gz = size if name.endswith((".png", ".gif")) else len(
            gzip.compress(data, compresslevel=9, mtime=0))
        total += size
        packed += gz
        lines.append("file%s %s %d %d" % (key, name, size, gz))
    print("files%s %d" % (key, len(names)))
    print("bytes%s %d" % (key, total))
    print("gzip_bytes%s %d" % (key, packed))
    return lines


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
                loaded = loaded_files(page, site.origin, before)
        # A screen of two device pixels to the CSS pixel may take sharper pictures.
        sharp = browser.new_page()
        sharp.send("Network.setCacheDisabled", {"cacheDisabled": True})
        sharp.send("Emulation.setDeviceMetricsOverride", {
            "width": 800, "height": 600, "deviceScaleFactor": 2, "mobile": False})
        sharp.open(site.origin + "/")
        loaded_2x = loaded_files(sharp, site.origin, 0)
    finally:
        browser.close()
        site.close()

    lines = weigh(site_folder, loaded, "") + weigh(site_folder, loaded_2x, "_2x")
    print("ready_ms %.1f" % statistics.median(ready))
    print("painted_ms %.1f" % statistics.median(painted))
    print("fcp_ms %.1f" % statistics.median(fcp))
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 21))
