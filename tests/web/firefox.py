"""Headless Firefox driven through its own WebDriver BiDi endpoint (the
--remote-debugging-port it opens), with no geckodriver between. Offers the few
calls the page's tests need, shaped like Selenium's: get, execute_script,
execute_async_script, title, and input as the keyboard and mouse send it.
Everything the browser writes (profile, HOME) stays in the caller's scratch
folder."""

import asyncio
import json
import os
import re
import subprocess
import threading

import websockets

from browser import find_program

# WebDriver's code points for keys without a character.
KEYS = {"Alt": "\ue00a", "Escape": "\ue00c", "ArrowLeft": "\ue012", "ArrowUp": "\ue013",
        "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Enter": "\ue007"}

# A page script's value comes back as JSON text, whatever its type.
CALL_JS = """(async (source, args) => {
  const value = await (new Function(source)).apply(null, args);
  return JSON.stringify(value === undefined ? null : value);
})"""

CALL_ASYNC_JS = """((source, args) => new Promise((resolve) => {
  (new Function(source)).apply(null, [...args, resolve]);
}).then((value) => JSON.stringify(value === undefined ? null : value)))"""


class BidiError(RuntimeError):
    pass


class Firefox:
    """One Firefox with a fresh profile in scratch, one tab: headless, or a
    window on display (an X server with a window manager), where the page has
    the focus as in a user's browser."""

    def __init__(self, scratch, width=900, height=1000, display=None):
        profile = os.path.join(scratch, "profile")
        home = os.path.join(scratch, "home")
        for folder in (profile, home):
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            # No first-run pages, updates or telemetry reaching out.
            for name, value in (("browser.shell.checkDefaultBrowser", "false"),
                                ("app.update.enabled", "false"), ("datareporting.policy.dataSubmissionEnabled", "false"),
                                ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                                ("browser.startup.homepage_override.mstone", '"ignore"'),
                                ("browser.startup.page", "0"), ("network.captive-portal-service.enabled", "false"),
                                ("extensions.update.enabled", "false"),
                                # A headless window never becomes the active
                                # one; as in Firefox's own tests, focus
                                # behaves as in the window a user works in.
                                ("focusmanager.testmode", "true")):
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), value))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), TMPDIR=scratch)
        if display:
            env["DISPLAY"] = display
            env.pop("MOZ_HEADLESS", None)
        else:
            env["MOZ_HEADLESS"] = "1"
        program = find_program("WELLORY_FIREFOX", "firefox-esr", "firefox")
        self.log = open(os.path.join(scratch, "firefox.log"), "w")
        self.process = subprocess.Popen(
            [program, *([] if display else ["--headless"]), "--no-remote", "--profile", profile, "--remote-debugging-port=0",
             "--width=%d" % width, "--height=%d" % height],
            stdout=self.log, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env, text=True)
        try:
            self._connect(width, height)
        except BaseException:
            # A browser that did not come up is not left running.
            self.process.kill()
            self.process.wait()
            if hasattr(self, "drain"):
                self.drain.join(5)
            self.log.close()
            raise

    def _connect(self, width, height):
        address = None
        for line in self.process.stderr:
            self.log.write(line)
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if found:
                address = found.group(1)
                break
        if not address:
            raise RuntimeError("Firefox did not open its WebDriver BiDi port (see firefox.log)")
        # What Firefox writes from now on goes on to the log, so that a full
        # pipe never stops it.
        self.drain = threading.Thread(target=self._copy_output, daemon=True)
        self.drain.start()
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.socket = self.loop.run_until_complete(websockets.connect(address + "/session", max_size=None))
        self.last_id = 0
        self.events = []
        self.command("session.new", {"capabilities": {"alwaysMatch": {"unhandledPromptBehavior": "ignore"}}})
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.set_viewport(width, height)

    def _copy_output(self):
        for line in self.process.stderr:
            self.log.write(line)

    def command(self, method, params):
        return self.loop.run_until_complete(self._command(method, params))

    async def _command(self, method, params):
        self.last_id += 1
        await self.socket.send(json.dumps({"id": self.last_id, "method": method, "params": params}))
        while True:
            message = json.loads(await self.socket.recv())
            if message.get("type") == "event":
                self.events.append(message)
            elif message.get("id") == self.last_id:
                if message["type"] == "error":
                    raise BidiError("%s: %s: %s" % (method, message["error"], message.get("message")))
                return message["result"]

    def quit(self):
        try:
            self.loop.run_until_complete(self._command("browser.close", {}))
        except (BidiError, websockets.exceptions.ConnectionClosed):
            pass
        try:
            self.loop.run_until_complete(self.socket.close())
        except websockets.exceptions.WebSocketException:
            pass
        self.loop.close()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.drain.join(5)
        self.log.close()

    # --- the page ---

    def get(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def set_viewport(self, width, height, ratio=None):
        """The page's size in CSS pixels, and its device pixel ratio (None:
        the screen's)."""
        self.command("browsingContext.setViewport", {"context": self.context,
                                                     "viewport": {"width": width, "height": height},
                                                     "devicePixelRatio": ratio})

    def screenshot(self):
        """The page's viewport in device pixels, as base64 PNG."""
        return self.command("browsingContext.captureScreenshot", {"context": self.context})["data"]

    def add_script_to_new_documents(self, source):
        """Runs source in every new document before its own scripts; returns
        what remove_script takes."""
        return self.command("script.addPreloadScript",
                            {"functionDeclaration": "() => {%s\n}" % source})["script"]

    def remove_script(self, script):
        self.command("script.removePreloadScript", {"script": script})

    def _call(self, wrapper, source, args):
        result = self.command("script.callFunction", {
            "functionDeclaration": wrapper, "awaitPromise": True, "target": {"context": self.context},
            "arguments": [{"type": "string", "value": source},
                          {"type": "array", "value": [serialize(a) for a in args]}]})
        if result["type"] == "exception":
            raise BidiError("page script failed: " + result["exceptionDetails"]["text"])
        return json.loads(result["result"]["value"])

    def execute_script(self, source, *args):
        """source is a function body, as Selenium's: arguments, return."""
        return self._call(CALL_JS, source, args)

    def execute_async_script(self, source, *args):
        """source ends by calling its last argument with the value."""
        return self._call(CALL_ASYNC_JS, source, args)

    @property
    def title(self):
        return self.execute_script("return document.title")

    def console_errors(self):
        """Errors the pages wrote to the console since the last call."""
        errors = [e["params"] for e in self.events
                  if e.get("method") == "log.entryAdded" and e["params"].get("level") == "error"]
        self.events = []
        return [e.get("text") for e in errors]

    # --- input ---

    def _perform(self, source):
        self.command("input.performActions", {"context": self.context, "actions": [source]})

    def keys(self, *steps):
        """steps: ("down", key) or ("up", key), key a character or a name in KEYS."""
        self._perform({"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown" if kind == "down" else "keyUp", "value": KEYS.get(key, key)} for kind, key in steps]})

    def click(self, x, y, button=0):
        """A click at (x, y) CSS pixels from the viewport's corner."""
        self._perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": int(round(x)), "y": int(round(y))},
            {"type": "pointerDown", "button": button}, {"type": "pointerUp", "button": button}]})


def serialize(value):
    """A Python value as a BiDi local value."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [serialize(v) for v in value]}
    raise TypeError("cannot pass %r to the page" % (value,))

