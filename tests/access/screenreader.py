"""The program as a screen reader meets it: a copy of the program in a folder of
its own, on an Xvfb display of its own, read through the accessibility bus of
the D-Bus session this process runs in (start it under dbus-run-session).

Keys are typed through the bus's own device controller, as an on-screen
keyboard or a screen reader's key echo would; no pointer event is ever sent.
"""

import atexit
import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = os.environ.get("KADREL_EXE", "")

# The stored values of the Language setting, in the settings file's
# Windows-1252 bytes.
LANGUAGES = {
    "pt": "Portugu\u00eas",
    "en": "English",
    "es": "Espa\u00f1ol",
    "fr": "Fran\u00e7ais",
}

TIMEOUT = 20.0


def _end_with_this_process():
    """Run in a child before it starts: it ends when the tests do, however
    they end, and leaves nothing running behind them."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Display:
    """One Xvfb for the whole run. The bus starts its device controller on
    the display it is told of before anything asks for it, and keeps it: so
    the display comes first, and every program of the run shares it."""

    server = None
    manager = None
    name = None

    @classmethod
    def ensure(cls):
        if cls.server is not None:
            return cls.name
        read, write = os.pipe()
        cls.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            pass_fds=(write,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            preexec_fn=_end_with_this_process,
        )
        atexit.register(cls.stop)
        os.close(write)
        with os.fdopen(read) as numbers:
            cls.name = ":" + numbers.readline().strip()
        os.environ["DISPLAY"] = cls.name
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + cls.name], check=True)
        # A window manager, so that a window shown takes the keyboard as on
        # a desktop.
        cls.manager = subprocess.Popen(
            ["openbox", "--config-file", "/dev/null"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            preexec_fn=_end_with_this_process,
        )
        time.sleep(1.0)
        return cls.name

    @classmethod
    def stop(cls):
        if cls.server is None:
            return
        if cls.manager is not None:
            cls.manager.terminate()
            cls.manager.wait()
        cls.server.terminate()
        cls.server.wait()
        cls.server = None
        cls.manager = None


class ReaderError(AssertionError):
    pass


def pump(seconds=0.0):
    """Lets the bus deliver what it holds, for at least `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(probe, what, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        if time.monotonic() > end:
            raise ReaderError("timed out waiting for " + what)
        time.sleep(0.05)


def role(node):
    return node.get_role_name()


def name(node):
    return node.get_name() or ""


def states(node):
    state_set = node.get_state_set()
    return {
        Atspi.StateType(value).value_nick
        for value in range(int(Atspi.StateType.LAST_DEFINED))
        if state_set.contains(Atspi.StateType(value))
    }


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def walk_shown(node):
    """The nodes in view below node, none below one that is out of view."""
    for child in children(node):
        if child is not None and showing(child):
            yield child
            yield from walk_shown(child)


def showing(node):
    return "showing" in states(node)


def find(root, role_name=None, name_is=None):
    """Every node in view below root of that role and name, in tree order."""
    found = []
    for node in walk_shown(root):
        if role_name is not None and role(node) != role_name:
            continue
        if name_is is not None and name(node) != name_is:
            continue
        found.append(node)
    return found


def find_one(root, role_name=None, name_is=None):
    found = find(root, role_name, name_is)
    if len(found) != 1:
        raise ReaderError(
            "%d nodes with role %r and name %r: %s"
            % (len(found), role_name, name_is, describe(root))
        )
    return found[0]


def describe(root):
    return "\n".join(
        "  " * depth(node, root) + "%s %r %s" % (role(node), name(node), sorted(states(node)))
        for node in walk(root)
        if showing(node) or node is root
    )


def depth(node, root):
    level = 0
    while node is not None and node != root:
        node = node.get_parent()
        level += 1
    return level


def press(node):
    """The default action, as a screen reader's "activate" runs it; the time
    the program took to answer, in seconds."""
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    if not names:
        raise ReaderError("%s %r has no action" % (role(node), name(node)))
    index = names.index("Press") if "Press" in names else 0
    began = time.monotonic()
    node.do_action(index)
    return time.monotonic() - began


def value_text(node):
    if "Text" not in node.get_interfaces():
        return None
    return node.get_text(0, node.get_character_count())


class FocusLog:
    """The controls that took the focus, in the order the bus announced them."""

    def __init__(self):
        Display.ensure()
        self.events = []
        self._listener = Atspi.EventListener.new(self._heard)
        self._listener.register("object:state-changed:focused")

    def _heard(self, event):
        if event.detail1 != 1:
            return
        source = event.source
        try:
            self.events.append((role(source), name(source), source))
        except GLib.Error:
            pass

    def clear(self):
        pump(0.1)
        self.events.clear()

    def last(self):
        return self.events[-1] if self.events else None

    def wait_focus(self, role_name, name_is=None, timeout=TIMEOUT):
        def landed():
            last = self.last()
            if last is None:
                return None
            # A list announces itself, then the line it stands on.
            if role_name == "list" and last[0] == "list item":
                parent = last[2].get_parent()
                if name_is is None or name(parent) == name_is:
                    return parent
                return None
            if last[0] != role_name:
                return None
            if name_is is not None and last[1] != name_is:
                return None
            return last[2]

        try:
            return wait_for(landed, "the focus on %s %r" % (role_name, name_is), timeout)
        except ReaderError:
            raise ReaderError(
                "the focus never landed on %s %r; it went to %s"
                % (role_name, name_is, [(r, n) for r, n, _ in self.events])
            )

    def close(self):
        self._listener.deregister("object:state-changed:focused")


def key(keysym, settle=0.15):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
    pump(settle)


def type_text(text):
    for character in text:
        key(ord(character) if ord(character) < 0x100 else 0x1000000 + ord(character), 0.02)
    pump(0.2)


KEY = {
    "Tab": 0xFF09,
    "Return": 0xFF0D,
    "Escape": 0xFF1B,
    "Down": 0xFF54,
    "space": 0x20,
    "Delete": 0xFFFF,
    "F10": 0xFFC7,
}
# The keycode of the modifiers held down around a key, on Xvfb's keymap.
KEYCODE = {"Shift_L": 50}


def chord(modifier, keysym):
    Atspi.generate_keyboard_event(KEYCODE[modifier], None, Atspi.KeySynthType.PRESS)
    pump(0.05)
    key(keysym, 0.05)
    Atspi.generate_keyboard_event(KEYCODE[modifier], None, Atspi.KeySynthType.RELEASE)
    pump(0.2)


class Program:
    """A copy of the program in a temporary folder, its book and settings
    beside it, running on a display of its own."""

    def __init__(self, language="en", vcard=None, settings=b""):
        if not PROGRAM:
            raise ReaderError("KADREL_EXE names no program")
        Display.ensure()
        self.folder = tempfile.mkdtemp(prefix="kadrel-reader-")
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        self.exe = os.path.join(self.folder, "Kadrel")
        shutil.copy2(PROGRAM, self.exe)
        with open(os.path.join(self.folder, "Kadrel.INI"), "wb") as ini:
            ini.write(
                b"[Preferences]\r\nLanguage="
                + LANGUAGES[language].encode("cp1252")
                + b"\r\n"
                + settings
            )
        self.env = dict(os.environ)
        self.env.update(
            {
                "XDG_RUNTIME_DIR": self.runtime,
                "HOME": self.folder,
                "LANG": "C.UTF-8",
                "LC_ALL": "C.UTF-8",
                "QT_QPA_PLATFORM": "xcb",
                "QT_ACCESSIBILITY": "1",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            }
        )
        # Qt's bridge to the bus copies each key for the bus's key listeners
        # (in its application event filter); copies still waiting for their
        # answer when the program ends are never freed, and a sanitized build
        # would report them as the program's leaks. The window tests, without
        # the bus, still look for leaks.
        self.env["ASAN_OPTIONS"] = ":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"])
        )
        if vcard is not None:
            self._import(vcard)
        self.process = None
        self.app = None

    def _import(self, vcard):
        path = os.path.join(self.folder, "in.vcf")
        with open(path, "w", encoding="utf-8", newline="\r\n") as out:
            out.write(vcard)
        subprocess.run(
            [self.exe, "--import", path], env=self.env, check=True, capture_output=True,
            timeout=60,
        )

    def start(self):
        self.env["DISPLAY"] = Display.ensure()
        # What it says on the way is kept for the test that fails.
        self.errors = os.path.join(self.folder, "stderr.txt")
        with open(self.errors, "wb") as errors:
            self.process = subprocess.Popen(
                [self.exe],
                env=self.env,
                stdout=subprocess.DEVNULL,
                stderr=errors,
                preexec_fn=_end_with_this_process,
            )
        self.app = wait_for(self._application, "the program on the accessibility bus")
        wait_for(lambda: self.windows(), "the main window")
        return self

    def _application(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is None:
                continue
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def windows(self):
        return [w for w in children(self.app) if w is not None]

    def window(self, role_name, name_is=None):
        for window in self.windows():
            if role(window) != role_name:
                continue
            if name_is is not None and name(window) != name_is:
                continue
            if "showing" in states(window) or "visible" in states(window):
                return window
        return None

    def wait_window(self, role_name, name_is=None):
        return wait_for(
            lambda: self.window(role_name, name_is), "a %s %r window" % (role_name, name_is)
        )

    def main(self):
        """The main window: the one titled with the program's name alone."""
        for window in self.windows():
            if name(window).strip() == "Kadrel":
                return window
        return None

    def said(self):
        with open(self.errors, "rb") as errors:
            return errors.read().decode("utf-8", "replace")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def tab_to(log, role_name, name_is, backwards=False, limit=40):
    """Presses Tab (or Shift+Tab) until the focus lands on that control; a
    control that Tab never reaches, or a trap, fails."""
    seen = []
    for _ in range(limit):
        last = log.last()
        if last is not None and last[0] == role_name and last[1] == name_is:
            return last[2]
        if backwards:
            chord("Shift_L", KEY["Tab"])
        else:
            key(KEY["Tab"])
        pump(0.1)
        last = log.last()
        seen.append(None if last is None else (last[0], last[1]))
    raise ReaderError("Tab never reached %s %r; it went %s" % (role_name, name_is, seen))
