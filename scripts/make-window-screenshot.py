"""Makes the user guide's picture of the editor window with its status line.

    python3 scripts/make-window-screenshot.py [OUT_PNG]

OUT_PNG defaults to docs/images/qt-window-status.png. Runs the Qt editor
(build/src/platform/qt/wellory unless WELLORY names another; the tool is
build/tools/wellory-tool/wellory-tool unless WELLORY_TOOL does) on the demo
file, on a private virtual X server with Openbox, opens level 6 and takes
the window with its frame. The picture depends on the fonts and the theme
installed, so it is kept, not compared."""

import os
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "window"))
from harness import Desktop, main, wait_until  # noqa: E402
from qt_editor import QtEditor  # noqa: E402


def make():
    wellory = os.environ.get("WELLORY", os.path.join(root, "build/src/platform/qt/wellory"))
    tool = os.environ.get("WELLORY_TOOL", os.path.join(root, "build/tools/wellory-tool/wellory-tool"))
    shot = os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                           else os.path.join(root, "docs/images/qt-window-status.png"))
    for program in (wellory, tool):
        if not os.access(program, os.X_OK):
            sys.exit("make-window-screenshot: no %s (build first)" % program)
    with tempfile.TemporaryDirectory() as scratch, Desktop(scratch, "800x800") as desktop:
        editor = QtEditor(desktop, wellory, tool)
        editor.start(editor.make_demo(os.path.join(scratch, "demo.118")), cwd=scratch)
        editor.open_level(6)
        # The pointer out of the picture, and the status line once it says so.
        x, y, w, h = editor.area()
        desktop.move(x + w + 100, y + h // 2)
        wait_until(lambda: desktop.title(editor.window) == "Wellory : Level 6",
                   what="the title of level 6")
        desktop.run("import", "-frame", "-window", str(editor.window), shot)
    print(shot)


main(make, passed=None)
