"""Makes the user guide's pictures of the editor window and its status line.

    python3 scripts/make-window-screenshot.py [OUT_PNG]

OUT_PNG defaults to docs/images/qt-window-status.png. Runs the Qt editor
(build/src/platform/qt/wellory unless WELLORY names another; the tool is
build/tools/wellory-tool/wellory-tool unless WELLORY_TOOL does) on a private
virtual X server with Openbox: on the demo file it opens level 6 and takes
the window with its frame; beside OUT_PNG it writes the status line alone in
each mode, qt-window-status-{start,select,view,segment}.png. The pictures
depend on the fonts and the theme installed, so they are kept, not
compared."""

import os
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "window"))
from harness import Desktop, main, wait_until  # noqa: E402
from qt_editor import QtEditor  # noqa: E402


def status_lines(desktop, scratch, wellory, tool, folder):
    """The status line alone in each mode: start-up, the level select screen
    with level 3 marked and level 6 under the pointer, the shape view of
    level 6 and segment editing on it."""
    def take(editor, mode):
        x, y, w, h = editor.area()
        time.sleep(0.5)  # the line follows the frame that follows the change
        desktop.screenshot(box=(x, y + h - editor.below, w, editor.below)).save(
            os.path.join(folder, "qt-window-status-%s.png" % mode))

    editor = QtEditor(desktop, wellory, tool)
    editor.start(None, cwd=scratch)
    take(editor, "start")
    editor.process.terminate()
    editor.process.wait()
    editor = QtEditor(desktop, wellory, tool)
    editor.start(editor.make_demo(os.path.join(scratch, "demo.118")), cwd=scratch)
    x, y, _, _ = editor.area()

    def cell(n):
        return x + 128 * ((n - 1) % 4) + 68, y + editor.bar + 128 * ((n - 1) // 4) + 128

    desktop.click(*cell(3), button=3)
    desktop.move(*cell(6))
    wait_until(lambda: desktop.title(editor.window) == "Wellory : Level 6",
               what="the title of level 6")
    take(editor, "select")
    desktop.click(*cell(3), button=3)  # the mark off again
    editor.open_level(6)
    desktop.move(x - 50, y)
    take(editor, "view")
    desktop.alt("e", "e", opened=editor.menus_open)  # Edit > Edit Level
    take(editor, "segment")
    editor.exit_through_the_menu()


def make():
    wellory = os.environ.get("WELLORY", os.path.join(root, "build/src/platform/qt/wellory"))
    tool = os.environ.get("WELLORY_TOOL", os.path.join(root, "build/tools/wellory-tool/wellory-tool"))
    shot = os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                           else os.path.join(root, "docs/images/qt-window-status.png"))
    for program in (wellory, tool):
        if not os.access(program, os.X_OK):
            sys.exit("make-window-screenshot: no %s (build first)" % program)
    with tempfile.TemporaryDirectory() as scratch, Desktop(scratch, "800x800") as desktop:
        status_lines(desktop, scratch, wellory, tool, os.path.dirname(shot))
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
