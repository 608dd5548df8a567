"""Runs the screen reader tests of one module or class in a D-Bus session of
their own, with the accessibility bus it starts; exits 77 (skipped) when this
machine lacks what they need (scripts/install-deps.sh installs it)."""

import os
import shutil
import subprocess
import sys
import tempfile

NEEDED = ["dbus-run-session", "dbus-update-activation-environment", "Xvfb", "openbox"]
PYTHON = "/usr/bin/python3"


def missing():
    lacking = [program for program in NEEDED if shutil.which(program) is None]
    probe = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
    if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode != 0:
        lacking.append("gir1.2-atspi-2.0 and python3-gi")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        lacking.append("at-spi2-core")
    return lacking


def main(target):
    lacking = missing()
    if lacking:
        print("skipped: not installed: " + ", ".join(lacking))
        return 77
    with tempfile.TemporaryDirectory(prefix="kadrel-bus-") as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PYTHONDONTWRITEBYTECODE="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.pop("DISPLAY", None)
        command = ["dbus-run-session", "--", PYTHON, "-W", "ignore::DeprecationWarning",
                   "-m", "unittest", "-v", target]
        here = os.path.dirname(os.path.abspath(__file__))
        return subprocess.run(command, env=env, cwd=here).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
