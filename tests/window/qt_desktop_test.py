"""The Qt editor on a desktop, driven as a hand drives it, for what only a
real window manager and X server show.

    python3 tests/window/qt_desktop_test.py WELLORY WELLORY_TOOL SCRATCH CHECK

  drag           the bottom edge, the right edge and the bottom-right corner
                 dragged: each time the picture area keeps the frame's
                 proportion and shows level 6 exactly as `wellory-tool render
                 --scale` draws it; a double click on the title bar maximises
                 to the full picture
  density        at QT_SCALE_FACTOR=2 the full picture is 520 x 650 logical
                 pixels, each a crisp 2 x 2 block
  special-files  a folder holding a FIFO, and /proc/ typed into the Save
                 dialog, leave the dialogs and the editor responsive
  dialog-folder  each file dialog opens in the folder of the file last
                 loaded or saved; nothing is written into the editor's home
  keys           a menu item chosen by Alt+letters acts alone (its last letter
                 held); a key held past the auto-repeat delay counts once; a
                 held arrow acts once in every frame the editor ran meanwhile
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time

from PIL import Image

from harness import Desktop, fail, main, wait_until
from qt_editor import FRAME_HEIGHT, FRAME_WIDTH, QtEditor


def settled_area(editor):
    """The client area once it has kept its size for half a second."""
    sizes = []

    def steady():
        sizes.append(editor.area())
        return sizes[-1] if len(sizes) > 5 and len(set(s[2:] for s in sizes[-6:])) == 1 else None

    return wait_until(steady, what="the window's size to settle", interval=0.1)


def check_drag(desktop, editor, scratch):
    rom = editor.make_demo(os.path.join(scratch, "demo.118"))
    editor.start(rom)
    if editor.area()[2] != FRAME_WIDTH:
        fail("the window is %d wide at start" % editor.area()[2])
    editor.open_level(6)
    for edge in ("bottom", "right", "corner"):
        x, y, w, h = editor.area()
        if edge == "bottom":
            desktop.drag(x + w // 2, y + h + 2, 0, -200)
        elif edge == "right":
            desktop.drag(x + w, y + h // 2, -60, 0)
        else:
            desktop.drag(x + w, y + h + 2, 100, -50)
        _, _, w, h = settled_area(editor)
        picture = h - editor.bar - editor.below
        # The editor's sizing rule, in doubles: trunc(width / 520 * 650).
        want = int((w / 520.0) * 650.0)
        print("%s: picture area %dx%d" % (edge, w, picture))
        if w > FRAME_WIDTH or picture != want:
            fail("after the %s drag the picture area is %dx%d, not %dx%d" % (edge, w, picture, w, want))
        render = editor.render(rom, 6, os.path.join(scratch, edge + "-render.png"), scale=w / 520.0)
        editor.shows(render.crop((0, 0, w, picture)), edge + "-picture.png")
    # Maximised (a double click on the title): the window keeps the screen,
    # the picture is the largest that fits, at its top left; a second double
    # click gives back the size from before.
    before = editor.area()
    x, y, w, _ = before
    desktop.click(x + w // 2, y - 8, repeat=2)
    _, _, w, h = settled_area(editor)
    if w <= FRAME_WIDTH or h - editor.bar - editor.below <= FRAME_HEIGHT:
        fail("maximised, the window's area is %dx%d" % (w, h))
    render = editor.render(rom, 6, os.path.join(scratch, "maximised-render.png"))
    editor.shows(render, "maximised-picture.png")
    x, y, w, _ = editor.area()
    desktop.click(x + w // 2, y - 8, repeat=2)
    if settled_area(editor) != before:
        fail("restored, the window is at %s, not %s as before" % (editor.area(), before))
    editor.exit_through_the_menu()


def check_density(desktop, editor, scratch):
    rom = editor.make_demo(os.path.join(scratch, "demo.118"))
    editor.start(rom)
    if editor.area()[2] != 2 * FRAME_WIDTH:
        fail("the picture is %d device pixels wide, not 1040" % editor.area()[2])
    editor.open_level(6)
    render = editor.render(rom, 6, os.path.join(scratch, "render.png"))
    doubled = render.resize((2 * FRAME_WIDTH, 2 * FRAME_HEIGHT), Image.NEAREST)
    editor.shows(doubled, "density-picture.png")
    editor.exit_through_the_menu()


def fifo_folder(editor, scratch):
    """A folder holding a FIFO and a ROM; returns its path."""
    folder = os.path.join(scratch, "with a fifo")
    os.makedirs(folder)
    os.mkfifo(os.path.join(folder, "pipe"))
    editor.make_demo(os.path.join(folder, "level.118"))
    return folder


def check_special_files(desktop, editor, scratch):
    folder = fifo_folder(editor, scratch)
    editor.start(editor.make_demo(os.path.join(scratch, "demo.118")))
    # The Load dialog taken to the folder by name lists the FIFO without
    # opening it, and loads from there.
    editor.open_file_dialog("l", "Load ROM 118 File")
    desktop.type(folder + "/")
    desktop.key("Return")
    desktop.type("level.118")
    desktop.key("Return")
    editor.wait_dialog_gone("Load ROM 118 File", "in a folder holding a FIFO")
    # /proc/ typed into the Save dialog: its completion list opens; two
    # Escapes (the list, then the dialog) close it.
    dialog = editor.open_file_dialog("s", "Save ROM 118 File")
    desktop.type("/proc/")
    wait_until(lambda: editor.menus_open(2), what="the completion list of /proc/")
    desktop.screenshot("save-proc.png")
    desktop.key("Escape")
    wait_until(lambda: editor.menus_open(1), what="the completion list to close")
    desktop.focus(dialog)
    desktop.key("Escape")
    editor.wait_dialog_gone("Save ROM 118 File", "with /proc/ typed")
    editor.exit_through_the_menu()


def check_dialog_folder(desktop, editor, scratch):
    folder = fifo_folder(editor, scratch)
    # Opened from the command line in another working folder: the Load
    # dialog opens in the ROM's folder, so the name alone finds it.
    editor.start(os.path.join(folder, "level.118"), cwd=scratch)
    editor.open_file_dialog("l", "Load ROM 118 File")
    desktop.type("level.118")
    desktop.key("Return")
    editor.wait_dialog_gone("Load ROM 118 File", "in the folder of the file loaded")
    # Saved elsewhere by its full name: the next dialog opens there.
    copy = os.path.join(scratch, "saved", "copy.118")
    os.makedirs(os.path.dirname(copy))
    editor.save_through_dialog("s", "Save ROM 118 File", copy)
    editor.open_file_dialog("l", "Load ROM 118 File")
    desktop.type("copy.118")
    desktop.key("Return")
    editor.wait_dialog_gone("Load ROM 118 File", "in the folder of the file saved")
    editor.exit_through_the_menu()
    # No toolkit settings, no history in the editor's home.
    written = [os.path.join(top, name)
               for top, _, names in os.walk(os.path.join(scratch, editor.HOME)) for name in names]
    if written:
        fail("the editor wrote into its home folder: %s" % written)


def replay_from_level_6(editor, rom, scratch, name, lines):
    """What the headless editor shows after the lines, run from the demo's
    level 6 opened as a hand opens it; the last line dumps the frame."""
    picture = os.path.join(scratch, name + "-replay.png")
    script = os.path.join(scratch, name + ".replay")
    with open(script, "w") as out:
        out.write('answer open "%s"\ncommand LoadRom\nmouse lup 0 0\nframe\n' % rom)
        out.write("mouse move 196 256\nmouse ldown 196 256\nframe\nmouse lup 196 256\nframe\n")
        out.write("\n".join(lines + ["dump frame " + picture]) + "\n")
    subprocess.run([editor.tool, "replay", script], check=True, stdout=subprocess.DEVNULL)
    return Image.open(picture).convert("RGB")


def shape_5_points(editor, tld):
    """The points of level 6's shape (shape 5) in a TLD file."""
    exported = subprocess.run([editor.tool, "export", tld], check=True, capture_output=True)
    return json.loads(exported.stdout)["shapes"][5]["points"]


def frame_counts(editor):
    """(frames run, wall clock time) from the lines the editor prints under
    WELLORY_MEASURE_FRAMES."""
    return [(int(frames), int(us) / 1e6)
            for frames, us in re.findall(r"^frames (\d+) at_us (\d+)$", editor.log(), re.M)]


def check_keys(desktop, editor, scratch):
    rom = editor.make_demo(os.path.join(scratch, "demo.118"))
    # The editor prints its count of frames every 20 ms.
    editor.start(rom, env={"WELLORY_MEASURE_FRAMES": "20"})
    editor.open_level(6)
    # Tools > Kaleidoscope > 2-Axis Mirror by Alt+T, K, X, with X (a key that
    # turns the shape) held a moment: the command acts, the key does not.
    desktop.alt("t", "k", opened=editor.menus_open)
    wait_until(lambda: editor.menus_open(2), what="the Kaleidoscope menu")
    desktop.hold("x", 0.2)
    editor.shows(replay_from_level_6(editor, rom, scratch, "mirror", ["command TwoAxisMirror", "frame 2"]),
                 "mirror-picture.png")
    # Z held past the keyboard's auto-repeat delay (250 ms) turns it once.
    desktop.hold("z", 1.0)
    turned = replay_from_level_6(editor, rom, scratch, "turn", [
        "command TwoAxisMirror", "frame 2", "key down Z", "frame", "key up Z", "frame 2"])
    editor.shows(turned, "turn-picture.png")
    # An arrow held for a second moves the shape once in every frame run
    # while it was down: the editor's own frame count, read every 20 ms
    # about the press and the release, against the shape saved before and
    # after.
    before, moved = os.path.join(scratch, "before.TLD"), os.path.join(scratch, "moved.TLD")
    editor.save_through_dialog("v", "Save TLD File", before)
    editor.desktop.focus(editor.window)
    pressing = time.time()
    desktop.key_down("Right")
    pressed = time.time()
    time.sleep(1)  # the hold itself
    releasing = time.time()
    desktop.key_up("Right")
    released = time.time() + 0.25
    counts = wait_until(lambda: [c for c in frame_counts(editor) if c[1] > released] and
                        frame_counts(editor), what="the frame counts after the release")
    last_before = lambda t: max(f for f, at in counts if at <= t)
    first_after = lambda t: min(f for f, at in counts if at >= t)
    inner = last_before(releasing) - first_after(pressed)
    outer = first_after(released) - last_before(pressing)
    editor.save_through_dialog("v", "Save TLD File", moved)
    steps = {(round(b[0] - a[0], 6), round(b[1] - a[1], 6))
             for a, b in zip(shape_5_points(editor, before), shape_5_points(editor, moved))}
    print("Right held: moves %s, frames run %d to %d" % (steps, inner, outer))
    if len(steps) != 1 or next(iter(steps))[1] != 0:
        fail("the held arrow did not move the shape evenly to the right: %s" % steps)
    moves = next(iter(steps))[0]
    if not 0.9 * inner - 3 <= moves <= outer + 2:
        fail("Right held: %g moves where the editor ran %d to %d frames" % (moves, inner, outer))
    editor.exit_through_the_menu()


CHECKS = {"drag": check_drag, "density": check_density, "special-files": check_special_files,
          "dialog-folder": check_dialog_folder, "keys": check_keys}


def run():
    wellory, tool, scratch, check = sys.argv[1:5]
    shutil.rmtree(scratch, ignore_errors=True)
    density = 2 if check == "density" else 1
    with Desktop(scratch, screen="1280x1600" if density == 2 else "1280x1024") as desktop:
        CHECKS[check](desktop, QtEditor(desktop, wellory, tool, density), scratch)


main(run)
