"""Debian's Chromium, headless, driven through the DevTools protocol over its WebSocket, and the
built site served from a folder on localhost. Used by the browser tests and the web benchmark.

Nothing here downloads a browser: KELVORE_CHROMIUM names the program, `chromium` by default.
"""

import base64
import http.server
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from typing import Callable, Optional

import websocket

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from waiting import wait_until  # noqa: E402

CHROMIUM = os.environ.get("KELVORE_CHROMIUM", "chromium")
# How long a step may take before a test gives up: generous, for a busy machine.
TIMEOUT = float(os.environ.get("KELVORE_BROWSER_TIMEOUT", "30"))


class Site:
    """A folder served over HTTP on 127.0.0.1 at a port the system picks, in a thread; `paths`
    lists every path asked for, in order."""

    def __init__(self, folder: str):
        self.paths: list[str] = []
        paths = self.paths

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                paths.append(self.path)
                super().do_GET()

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = "http://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class ProtocolError(Exception):
    pass


class Chromium:
    """A headless Chromium of its own, with a fresh profile, and one WebSocket to its browser
    target; pages attach to it as sessions (flat mode)."""

    def __init__(self, extra_arguments: tuple[str, ...] = ()):
        self.profile = tempfile.mkdtemp(prefix="kelvore-chromium-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+b")
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-default-apps", "--disable-extensions", "--mute-audio",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile, *extra_arguments,
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        # The file appears with the port on its first line and the browser's path on the second.
        lines = wait_until(lambda: self._port_lines(port_file), "Chromium's DevTools port",
                           TIMEOUT)
        self.socket = websocket.create_connection(
            "ws://127.0.0.1:%s%s" % (lines[0], lines[1]), timeout=TIMEOUT,
            suppress_origin=True)
        self.ids = itertools.count(1)
        # Events by session ("" for the browser's own), oldest first.
        self.events: dict[str, list[dict]] = {}

    def _port_lines(self, port_file: str) -> Optional[list[str]]:
        if self.process.poll() is not None:
            raise RuntimeError("Chromium ended with %s:\n%s" % (self.process.returncode,
                                                                 self.output()))
        try:
            with open(port_file) as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return None
        return lines if len(lines) >= 2 and lines[1] else None

    def output(self) -> str:
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-4000:]

    def send(self, method: str, params: Optional[dict] = None, session: str = "") -> dict:
        message_id = next(self.ids)
        message = {"id": message_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = self._receive(time.monotonic() + TIMEOUT)
            if reply is None:
                raise TimeoutError("no answer to " + method)
            if reply.get("id") == message_id:
                if "error" in reply:
                    raise ProtocolError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def _receive(self, deadline: float) -> Optional[dict]:
        """The next message, with events filed away as they come; None at the deadline."""
        self.socket.settimeout(max(deadline - time.monotonic(), 0.001))
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "method" in message:
            self.events.setdefault(message.get("sessionId", ""), []).append(message)
        return message

    def pump(self, seconds: float):
        """Takes in the events that arrive within the given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(deadline)

    def new_page(self) -> "Page":
        """A tab in a browser context of its own: no cache, storage or permission shared with
        another page."""
        context = self.send("Target.createBrowserContext")["browserContextId"]
        target = self.send("Target.createTarget",
                           {"url": "about:blank", "browserContextId": context})["targetId"]
        session = self.send("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session, target, context)

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.socket.close()
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


# Keys as Chromium's input layer wants them: key, code, Windows virtual key code, and the
# character the key types, if any.
KEYS = {
    "Tab": ("Tab", "Tab", 9, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Space": (" ", "Space", 32, " "),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    # F1 would ask Chromium for its help page, after which a headless Chromium answers each
    # mouse event only after a timeout of seconds.
    "F2": ("F2", "F2", 113, ""),
    "Shift": ("Shift", "ShiftLeft", 16, ""),
}


class Page:
    """One tab: evaluating script, waiting for the page's state, input as a person gives it,
    screenshots and the accessibility tree."""

    def __init__(self, browser: Chromium, session: str, target: str, context: str):
        self.browser = browser
        self.session = session
        self.target = target
        self.context = context
        for domain in ("Page", "Runtime", "Network", "DOM"):
            self.send(domain + ".enable")

    def send(self, method: str, params: Optional[dict] = None) -> dict:
        return self.browser.send(method, params, self.session)

    def events(self, method: str) -> list[dict]:
        """The events of that kind so far, with their parameters."""
        return [e["params"] for e in self.browser.events.get(self.session, [])
                if e["method"] == method]

    def close(self):
        self.send("Target.closeTarget", {"targetId": self.target})
        self.browser.send("Target.disposeBrowserContext", {"browserContextId": self.context})

    # Script.

    def evaluate(self, expression: str):
        """The value of a script expression in the page, awaited if it is a promise."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise ProtocolError("%s: %s" % (expression, details.get("exception", {}).get(
                "description", details.get("text"))))
        return result["result"].get("value")

    def wait(self, expression: str, what: str = "", timeout: float = TIMEOUT):
        """Waits until the expression is true in the page (a page being replaced counts as not
        yet) and returns its value."""
        def ask():
            try:
                return self.evaluate(expression)
            except ProtocolError:
                return None
        return wait_until(ask, what or expression, timeout)

    def open(self, url: str):
        """Navigates and waits until the form is ready for input."""
        # Marks the document being left, which may answer until the new one takes its place.
        self.evaluate("window.kelvoreLeft = true")
        self.send("Page.navigate", {"url": url})
        self.wait("!window.kelvoreLeft && document.readyState !== 'loading' &&"
                  " !!document.getElementById('Kelvor')?.hasAttribute('data-ready')",
                  "the form's data-ready")

    # The form's controls, by id.

    def shown(self, element_id: str) -> bool:
        """Whether the control is on the page: present, not hidden, and taking up room."""
        return self.evaluate("(() => { const e = document.getElementById(%s);"
                             " if (!e || e.closest('[hidden]')) return false;"
                             " const r = e.getBoundingClientRect();"
                             " return r.width > 0 && r.height > 0 &&"
                             " getComputedStyle(e).visibility !== 'hidden'; })()"
                             % json.dumps(element_id))

    def text(self, element_id: str) -> str:
        return self.evaluate("document.getElementById(%s).textContent" % json.dumps(element_id))

    def rect(self, element_id: str) -> dict:
        """The control's box in CSS pixels of the viewport, scrolled into view first."""
        return self.evaluate("(() => { const e = document.getElementById(%s);"
                             " e.scrollIntoView({block: 'nearest', inline: 'nearest'});"
                             " const r = e.getBoundingClientRect();"
                             " return {x: r.x, y: r.y, width: r.width, height: r.height}; })()"
                             % json.dumps(element_id))

    def centre(self, element_id: str) -> tuple[float, float]:
        """The control's centre, which must be the control's own to hit, not another's above
        it."""
        r = self.rect(element_id)
        x, y = r["x"] + r["width"] / 2, r["y"] + r["height"] / 2
        above = self.evaluate("(() => { const e = document.getElementById(%s),"
                              " hit = document.elementFromPoint(%f, %f);"
                              " return !hit || e.contains(hit) ? '' : (hit.closest('[id]') ||"
                              " hit).id || hit.tagName; })()" % (json.dumps(element_id), x, y))
        if above:
            raise AssertionError("%s is covered by %s" % (element_id, above))
        return x, y

    def focused(self) -> str:
        return self.evaluate("document.activeElement ? document.activeElement.id : ''")

    # Input, as the browser gets it from a person.

    def click(self, element_id: str):
        x, y = self.centre(element_id)
        self.click_at(x, y)

    def click_at(self, x: float, y: float):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "none" if kind == "mouseMoved"
                       else "left", "buttons": 1 if kind == "mousePressed" else 0,
                       "clickCount": 0 if kind == "mouseMoved" else 1})

    def tap(self, element_id: str):
        x, y = self.centre(element_id)
        point = [{"x": x, "y": y, "radiusX": 5, "radiusY": 5, "force": 1, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, name: str, shift: bool = False):
        """Presses and releases a key: a name from KEYS, or one letter."""
        if name in KEYS:
            key, code, vk, text = KEYS[name]
        else:
            key, code, vk, text = name, "Key" + name.upper(), ord(name.upper()), name
        common = {"key": key, "code": code, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "modifiers": 8 if shift else 0}
        self.send("Input.dispatchKeyEvent",
                  {"type": "keyDown" if text else "rawKeyDown", "text": text, **common})
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **common})

    # What the page shows.

    def screenshot(self) -> bytes:
        """The viewport as PNG, in device pixels."""
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def backend_node(self, element_id: str) -> int:
        """The DOM node's id as the accessibility tree names it."""
        remote = self.send("Runtime.evaluate", {
            "expression": "document.getElementById(%s)" % json.dumps(element_id)})["result"]
        return self.send("DOM.describeNode", {"objectId": remote["objectId"]})["node"][
            "backendNodeId"]

    def accessibility_tree(self) -> "AXTree":
        self.send("Accessibility.enable")
        return AXTree(self.send("Accessibility.getFullAXTree")["nodes"])


class AXTree:
    """Chromium's accessibility tree, as a screen reader gets it."""

    def __init__(self, nodes: list[dict]):
        self.nodes = {n["nodeId"]: n for n in nodes}
        self.by_dom = {n["backendDOMNodeId"]: n for n in nodes if "backendDOMNodeId" in n}

    @staticmethod
    def value(node: dict, field: str):
        return node.get(field, {}).get("value")

    @staticmethod
    def property(node: dict, name: str):
        for p in node.get("properties", []):
            if p["name"] == name:
                return p["value"].get("value")
        return None

    def ancestors(self, node: dict):
        """The node and its ancestors, nearest first."""
        while node is not None:
            yield node
            node = self.nodes.get(node.get("parentId"))

    def find(self, predicate: Callable[[dict], bool]) -> list[dict]:
        return [n for n in self.nodes.values() if not n.get("ignored") and predicate(n)]
