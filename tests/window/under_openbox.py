"""Runs a program (a Qt test program, say) on a private desktop under
Openbox, as the editor runs on a desktop: its windows framed, placed and
activated by a window manager. Exits with the program's status.

    python3 tests/window/under_openbox.py SCRATCH PROGRAM [ARGS...]"""

import subprocess
import sys

from harness import Desktop

scratch, program, *args = sys.argv[1:]
with Desktop(scratch) as desktop:
    env = dict(desktop.env, QT_QPA_PLATFORM="xcb")
    status = subprocess.run([program, *args], env=env, stdin=subprocess.DEVNULL).returncode
sys.exit(status)
