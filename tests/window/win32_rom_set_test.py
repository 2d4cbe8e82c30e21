"""A merged ROM set round trip through wellory.exe under Wine, driven as a
hand drives it.

    python3 tests/window/win32_rom_set_test.py LABEL BUILD_DIR WELLORY_TOOL

The editor, started on the demo image, loads the set (tests/window/rom_set.py)
through the real Load dialog; the chip is chosen in "Choose ROM 118" with the
keyboard, level 6 opened with a click and turned with Z, and the set saved
over itself through the real Save dialog, its question answered. Then only the
chip's ROM 118 half may have changed, exactly as the same edit changes the
bare image. Screenshots and logs stay in BUILD_DIR/rom-set; the Wine prefix
there is removed at the end."""

import os

import rom_set
from harness import main, wait_until
from win32_smoke_test import check_exit, open_level_6, run_wine_test


def active_dialog(desktop, title):
    """The window of that title once it has the keyboard (given it, as a
    hand clicks it, when Wine leaves it elsewhere)."""
    dialog = wait_until(lambda: desktop.window("^%s$" % title), timeout=15,
                        what='the dialog "%s"' % title)
    desktop.focus(dialog)
    wait_until(lambda: desktop.active() == dialog, what=title + " to take the keyboard")
    return dialog


def file_dialog(editor, letter, title):
    """File > the item of that letter, from the keyboard."""
    desktop = editor.desktop
    desktop.focus(editor.window)
    base = editor.windows_shown()
    desktop.key("alt+f")
    wait_until(lambda: editor.windows_shown() > base, what="the File menu")
    desktop.key(letter)
    return active_dialog(desktop, title)


def gone(editor, title):
    wait_until(lambda: not editor.desktop.windows("^%s$" % title), timeout=15,
               what=title + " to close")


def round_trip(editor):
    desktop = editor.desktop
    path, plain = rom_set.make_set(editor.tool, editor.run_dir)
    before = rom_set.members(path)
    file_dialog(editor, "l", "Load ROM 118 File")
    desktop.type(os.path.basename(path), delay_ms=60)
    desktop.key("Return")
    active_dialog(desktop, "Choose ROM 118")
    # The first candidate is chosen when the list opens; the chip is next.
    desktop.key("Down")
    desktop.key("Return")
    gone(editor, "Choose ROM 118")
    # After a load the editor takes no press until a button has been let go
    # (the dialog's own click must not open a level): one click for that.
    desktop.move(editor.client[0] + 196, editor.client[1] + 256)
    desktop.click()
    open_level_6(editor)
    # The keyboard goes back to the editor's window. The editor looks at the
    # keys once a frame: Z is held until the turn shows, as a hand holds it,
    # which a busy machine's slow frames cannot miss; held, it turns once.
    desktop.focus(editor.window)
    wait_until(lambda: desktop.active() == editor.window, what="the editor to take the keyboard")
    turn = ["mouse move 196 256", "mouse ldown 196 256", "frame", "mouse lup 196 256", "frame",
            "key down Z", "frame", "key up Z", "frame 2"]
    editor.replay("turn", ['answer open "%s"' % plain, "command LoadRom", "mouse lup 0 0",
                           "frame"] + turn + ["dump frame %s/turned.png" % editor.refs])
    desktop.key_down("z")
    editor.shows(editor.reference("turned"), "turned")
    desktop.key_up("z")
    old = open(path, "rb").read()
    dialog = file_dialog(editor, "s", "Save ROM 118 File")
    desktop.type(os.path.basename(path), delay_ms=60)
    desktop.key("Return")
    # Windows asks before it writes over a file, in a box of the dialog's
    # title whose first button, Yes, is the default.
    question = wait_until(lambda: [w for w in desktop.windows("^Save ROM 118 File$")
                                   if w != dialog], timeout=15,
                          what="the question whether to replace the set")[0]
    desktop.focus(question)
    wait_until(lambda: desktop.active() == question, what="the question to take the keyboard")
    desktop.key("Return")
    gone(editor, "Save ROM 118 File")
    wait_until(lambda: open(path, "rb").read() != old, what="the set to be saved")
    rom_set.check_saved(path, before, open(plain, "rb").read(),
                        rom_set.edited_image(editor.tool, plain, editor.refs, turn))
    editor.log("the chip chosen, edited and saved back into %s" % os.path.basename(path))


def rom_set_round_trip(editor):
    editor.start("demo.118")
    round_trip(editor)
    check_exit(editor)


main(lambda: run_wine_test("rom-set", rom_set_round_trip))
