#!/usr/bin/env python3
"""Writes a corpus of replay scripts for comparing two builds of wellory-tool.

    scripts/make-replay-corpus.py SEED COUNT DIR

DIR/scripts/ receives the guide's workflow scripts (docs/guide/*.replay), a
set of fixed scenarios that walk the editor's main paths, and COUNT scripts
generated from SEED: keys held and tapped, mouse moves and clicks, menu
commands (reachable or not), answers to file dialogs, message boxes, dialogs
and the context menu, window sizes, focus changes, loads of good and bad
files, saves (some of them into folders that do not exist) and dumps of the
frame and the state.

Every script runs in a folder of its own that holds the input files which
scripts/compare-outputs.sh puts there: demo.118, demo.TLD, my-levels.118 (a
copy of demo.118, for the guide's scripts) and the refused files short.118, badsig.118, shape16.118, empty.118, short.TLD and
noise.bin. The same SEED and COUNT always give the same corpus.
"""

import os
import random
import re
import shutil
import sys

from command_names import COMMANDS

# The menus' commands, by number (the generator's choices), and a few
# numbers that no menu item offers. Scripts name the commands.
MENU_COMMANDS = list(COMMANDS.values())
LOAD_ROM, EXIT, SAVE_ROM, LOAD_TLD, SAVE_TLD = (
    COMMANDS[n] for n in ("LoadRom", "Exit", "SaveRom", "LoadTld", "SaveTld"))
EDIT_LEVEL, SELECT_LEVEL, NEW_LEVEL, UNDO = (
    COMMANDS[n] for n in ("EditLevel", "SelectLevel", "NewLevel", "Undo"))
ANGLE_STEP, SCALE_POINTS, SCALE_LEVEL, ABOUT = (
    COMMANDS[n] for n in ("AngleStep", "ScalePoints", "ScaleLevel", "About"))
KALEIDOSCOPE = [COMMANDS[n] for n in
                ("TwoAxisMirror", "TwoAxisRotate", "OneAxisMirror", "OneAxisRotate")]
# Context-menu choices that open nothing modal (a modal one would want an
# answer queued for it).
MENU_CHOICES = [c for c in MENU_COMMANDS
                if c not in (LOAD_ROM, EXIT, SAVE_ROM, LOAD_TLD, SAVE_TLD, ANGLE_STEP, UNDO,
                             SCALE_POINTS, SCALE_LEVEL, ABOUT)] + ["none"]
UNOFFERED_COMMANDS = [0, 1, 40000, 40004, 40033, 40044, 40053, 40057, 40060, 65535]
NAMES = {number: name for name, number in COMMANDS.items()}


def named(text):
    """The script with every command number a menu offers written as its name."""
    def word(match):
        number = int(match.group(2))
        return match.group(1) + NAMES.get(number, match.group(2))
    return re.sub(r"^(command |answer menu )(\d+)$", word, text, flags=re.M)


# Keys the editor reads, weighted towards the ones with an effect.
KEYS = (["LEFT", "RIGHT", "UP", "DOWN"] * 4 + ["Z", "X"] * 4 +
        ["INSERT", "DELETE", "ADD", "SUBTRACT", "W", "S", "Q", "A", "SPACE", "BACK", "PRIOR",
         "NEXT", "NUMPAD4", "NUMPAD6", "F2", "APPS", "RETURN", "ESCAPE", "F3", "B", "0x41"] * 2 +
        ["F1"])
GOOD_INPUTS = ["demo.118", "demo.TLD"]
BAD_INPUTS = ["short.118", "badsig.118", "shape16.118", "empty.118", "short.TLD", "noise.bin",
              "missing.118", "no/such/folder.TLD"]
SAVE_NAMES = ["out.118", "out.TLD", "demo.118", "demo.TLD", "no/such/folder/out.118",
              "\u00fc\u20ac \u0436.118", "\u043a\u0430\u0440\u0442\u0430.TLD", "\u5730\u56f3.118",
              "x"]
DIALOG_TEXTS = ["15", "30", "-45", "0", "7.5", " 12", "1e400", "nan", "inf", "abc", "12abc",
                "0x10", "400", "-1e308", "1e-400", "2", "0.5", "1.1", "-1", "255", "256", "1",
                "99999999999", ""]
# Screens that hold the window at its full size (cells where cell() says).
BIG_SCREENS = [(1920, 1080), (3840, 2160)]
SCREENS = [(1920, 1080), (1280, 720), (800, 600), (640, 480), (520, 700), (3840, 2160),
           (1024, 200), (300, 79), (0, 0)]


def cell(level):
    """Client point inside level (0..15)'s cell at window_scale 1."""
    return 128 * (level % 4) + 68, 128 * (level // 4) + 128


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Script:
    """One generated script, with the little the generator must know of it."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.held = set()
        self.dumps = 0
        # What the script knows of the editor: the kind each input file now
        # holds, which saves are offered, and the mode ("unknown" once a step
        # may have changed it in a way not followed here).
        self.files = {"demo.118": "rom", "demo.TLD": "tld"}
        self.save_rom = self.save_tld = False
        self.mode = "attract"
        # Whether a level cell sits where cell() says: the window at its
        # full size on a screen that holds it.
        self.big_screen = True
        self.full_size = True

    def add(self, line):
        self.lines.append(line)

    def frames(self, n=1):
        self.add("frame" if n == 1 else f"frame {n}")

    def click(self, x, y, button="l"):
        self.add(f"mouse move {x} {y}")
        self.add(f"mouse {button}down {x} {y}")
        self.frames()
        self.add(f"mouse {button}up {x} {y}")
        self.frames()

    def dump(self):
        self.dumps += 1
        kind = self.rng.choice(["frame", "frame", "state"])
        ext = {"frame": self.rng.choice([".pgm", ".pgm", ".png"]), "state": ".json"}[kind]
        self.add(f"dump {kind} {kind}-{self.dumps:03d}{ext}")

    def dialog_answer(self):
        r = self.rng
        if r.random() < 0.15:
            # Esc alone leaves a number dialog open, as the window system's
            # cancel does; its Cancel button ends it (About has only OK).
            self.add("answer dialog escape click 1003 enter")
            return
        actions = []
        if r.random() < 0.3:
            actions.append("click 1007")  # Scale equally
        actions.append(f"set 1000 {quote(r.choice(DIALOG_TEXTS))}")
        if r.random() < 0.4:
            actions.append(f"set 1004 {quote(r.choice(DIALOG_TEXTS))}")
        actions.append("enter")
        # If the first text was refused, a good one follows; a dialog that has
        # ended ignores the rest.
        actions += ['set 1000 "2"', 'set 1004 "1"', "enter", "click 1003", "enter"]
        self.add("answer dialog " + " ".join(actions))

    def in_level(self):
        """Whether a level is open for certain (the shape view or segment
        editing), after walking there if the mode is not known: the edit
        menus and the context menu, which open dialogs and ask questions,
        work only there, and an answer queued for a dialog that never opens
        would be left over."""
        if self.mode in ("view", "edit"):
            return True
        if self.mode == "attract" or not self.save_tld or not self.big_screen:
            return False
        if self.mode == "select" and self.rng.random() < 0.3:
            return False  # sometimes the command is tried where it is grayed
        if not self.full_size:
            self.add("size 520")
            self.frames()
            self.full_size = True
        self.open_level(self.rng.randrange(16))
        return True

    def context_menu(self, how):
        """Opens the context menu on a level with a choice queued for it."""
        self.add("answer menu " + str(self.rng.choice(MENU_CHOICES)))
        if how == "key":
            self.add("key down APPS")
            self.frames()
            self.add("key up APPS")
        else:
            x, y = cell(self.rng.randrange(16))
            self.click(x, y, "r")
        self.frames()
        self.mode = "unknown"  # the choice may leave the level

    def command(self, number, bad_loads=0.3):
        """A command with the answer its dialog or box will want.

        File and box answers wait in queues until something asks for them, so
        one left over would be taken by a later dialog of another kind, and
        one left at the end fails the script. The script keeps track of what
        is sure to ask (saves are offered once a file of their kind was
        loaded; the edit menus, Undo among them, only where a level is open)
        and leaves out a command that might not ask. Where the edit menus are
        sure to be grayed, a dialog's command goes without an answer, to show
        that it opens nothing."""
        r = self.rng
        needs_level = number == UNDO or number in (ANGLE_STEP, SCALE_POINTS, SCALE_LEVEL)
        if needs_level and not self.in_level():
            if self.mode not in ("select", "attract"):
                return
            self.add(f"command {number}")
            return
        if number in (LOAD_ROM, LOAD_TLD):
            choice = r.random()
            if choice < bad_loads / 3:
                self.add("answer open cancel")
            else:
                name = r.choice(BAD_INPUTS if choice < bad_loads else GOOD_INPUTS)
                self.add(f"answer open {quote(name)}")
                kind = "rom" if number == LOAD_ROM else "tld"
                if self.files.get(name) == kind:
                    self.save_tld = True
                    self.save_rom = self.save_rom or kind == "rom"
                    self.mode = "select"
        elif number in (SAVE_ROM, SAVE_TLD):
            if not (self.save_rom if number == SAVE_ROM else self.save_tld):
                return
            if r.random() < 0.1:
                self.add("answer save cancel")
            else:
                name = r.choice(SAVE_NAMES)
                self.add(f"answer save {quote(name)}")
                if name in self.files:
                    self.files[name] = "rom" if number == SAVE_ROM else "tld"
        elif number == EXIT:
            self.add("answer box " + r.choice(["cancel", "cancel", "cancel", "ok"]))
        elif number == UNDO:
            self.add("answer box " + r.choice(["yes", "no"]))
        elif number in (ANGLE_STEP, SCALE_POINTS, SCALE_LEVEL, ABOUT):
            self.dialog_answer()
        elif number in (EDIT_LEVEL, NEW_LEVEL):
            # Grayed where no level is open.
            self.mode = {"view": "edit", "edit": "view"}.get(self.mode, self.mode)
        elif number == SELECT_LEVEL and self.mode != "attract":
            self.mode = "select"
        elif number in KALEIDOSCOPE and self.mode != "attract":
            self.mode = "unknown"
        self.add(f"command {number}")

    def open_level(self, level):
        """Into the shape view of a level from wherever a file is loaded;
        first the keys that leave it (held, they would act every frame)."""
        for key in ("F1", "F2", "SPACE", "BACK", "APPS"):
            if key in self.held:
                self.add(f"key up {key}")
                self.held.discard(key)
        self.add(f"command {SELECT_LEVEL}")
        self.frames()
        x, y = cell(level)
        self.click(x, y)
        self.click(x, y)
        if self.save_tld and self.big_screen and self.full_size:
            self.mode = "view"
        elif self.mode != "attract":
            self.mode = "unknown"

    def load(self, bad_loads=0.3):
        self.command(self.rng.choice([LOAD_ROM, LOAD_TLD]), bad_loads)
        self.add("mouse lup 0 0")
        self.frames()

    def release_all(self):
        for key in sorted(self.held):
            self.add(f"key up {key}")
        self.held.clear()

    def random_step(self):
        r = self.rng
        p = r.random()
        if p < 0.16:
            self.frames(r.choice([1, 1, 1, 2, 3, 5, 12]))
        elif p < 0.34:
            key = r.choice(KEYS)
            if key == "APPS":
                # Held, the key opens the context menu where a level is open.
                if self.in_level():
                    self.context_menu("key")
                return
            if key in ("F1", "F2", "SPACE", "BACK") and self.mode != "attract":
                self.mode = "unknown"
            if key in self.held:
                self.add(f"key up {key}")
                self.held.discard(key)
            elif r.random() < 0.6:
                self.add(f"key tap {key}")
            else:
                self.add(f"key down {key}")
                self.held.add(key)
            self.frames(r.choice([1, 1, 2, 4]))
        elif p < 0.42:
            if r.random() < 0.5:
                x, y = cell(r.randrange(16))
            else:
                x, y = r.randrange(0, 700), r.randrange(0, 800)
            self.add(f"mouse move {x} {y}")
            self.frames()
        elif p < 0.50:
            if r.random() < 0.35 and self.in_level():
                self.context_menu("click")
                return
            x, y = cell(r.randrange(16)) if r.random() < 0.7 else (r.randrange(600),
                                                                  r.randrange(700))
            # A right click where no level is open exchanges levels.
            button = r.choice(["l", "l", "l", "m"] + (["r"] if self.mode == "select" else []))
            if self.mode != "attract":
                self.mode = "unknown"
            self.click(x, y, button)
        elif p < 0.68:
            number = r.choice(MENU_COMMANDS) if r.random() < 0.93 else r.choice(
                UNOFFERED_COMMANDS)
            if number == EXIT and r.random() < 0.7:
                number = SELECT_LEVEL
            self.command(number)
            self.frames()
        elif p < 0.73:
            self.open_level(r.randrange(16))
        elif p < 0.76:
            width = r.choice([520, 416, 260, 100, 1, 0, 700, 65535, r.randrange(600)])
            self.add(f"size {width}")
            self.frames()
            self.full_size = width in (520, 700, 65535)
        elif p < 0.78:
            self.add("foreground off")
            self.frames(r.choice([1, 2]))
            self.add("foreground on")
        elif p < 0.80:
            self.add(f"clock {r.randrange(0, 2**32)}")
        elif p < 0.84:
            self.command(r.choice([SAVE_ROM, SAVE_TLD]))
            self.frames()
        elif p < 0.86:
            self.load()
        elif p < 0.90:
            number = r.choice([ANGLE_STEP, SCALE_POINTS, SCALE_LEVEL])
            if self.in_level():
                self.add(f"answer dialog set 1000 {quote(r.choice(DIALOG_TEXTS))} enter click 1003")
            elif self.mode not in ("select", "attract"):
                return
            self.add(f"command {number}")
            self.frames()
        else:
            self.dump()


def generated(seed, index):
    rng = random.Random(f"{seed}:{index}")
    s = Script(rng)
    s.add(f"# generated script {index} of seed {seed}")
    if rng.random() < 0.3:
        w, h = rng.choice(SCREENS)
        s.add(f"screen {w} {h}")
        s.big_screen = (w, h) in BIG_SCREENS
    s.add(f"clock {rng.randrange(0, 100000)}")
    for _ in range(rng.randrange(0, 6)):
        s.frames(rng.choice([1, 3, 10]))
        if rng.random() < 0.3:
            s.add("key tap SPACE")
    if rng.random() < 0.2:
        s.dump()
    if rng.random() < 0.9:
        s.load(bad_loads=0.1)
        if rng.random() < 0.8:
            s.open_level(rng.randrange(16))
    for _ in range(rng.randrange(10, 260)):
        s.random_step()
    s.release_all()
    s.frames()
    s.add("dump frame final.pgm")
    s.add("dump state final.json")
    if rng.random() < 0.5:
        s.command(rng.choice([SAVE_ROM, SAVE_TLD]))
    if rng.random() < 0.3:
        s.add("answer box " + rng.choice(["ok", "cancel"]))
        s.add("close")
        s.frames()
    return "\n".join(s.lines) + "\n"


def scenario(name, body):
    return name, "# scenario: " + name + "\n" + body.strip() + "\n"


def scenarios():
    """Fixed walks through the main paths, one per behaviour."""
    load = "answer open demo.118\ncommand LoadRom\nmouse lup 0 0\nframe\n"
    open6 = load + "mouse move 196 256\nmouse ldown 196 256\nframe\nmouse lup 196 256\nframe\n"
    out = []
    out.append(scenario("start-up", "clock 0\nframe 40\nkey down SPACE\nframe 3\nkey up SPACE\n"
                        "frame 200\ndump frame a.pgm\ndump state a.json\n"))
    out.append(scenario("hover-and-open", load + "".join(
        f"mouse move {cell(i)[0]} {cell(i)[1]}\nframe\ndump frame hover-{i}.pgm\n"
        for i in range(16)) + "mouse ldown 324 384\nframe\nmouse lup 324 384\nframe\n"
        "dump frame open.pgm\ndump state open.json\n"))
    out.append(scenario("exchange", load + "mouse move 68 128\nmouse rdown 68 128\nframe\n"
                        "mouse rup 68 128\nframe\nmouse move 452 512\nmouse rdown 452 512\nframe\n"
                        "mouse rup 452 512\nframe\ndump frame x.pgm\nanswer save x.118\n"
                        "command SaveRom\nframe\n"))
    out.append(scenario("display-choices", open6 + "".join(
        f"command {c}\nframe\ndump frame d{c}.pgm\n"
        for c in [40023, 40022, 40024, 40025, 40041, 40030, 40029, 40039, 40040])))
    out.append(scenario("transforms", open6 + "".join(
        f"command {c}\nframe\ndump frame t{c}.pgm\n"
        for c in [40026, 40027, 40028, 40034, 40035, 40036, 40037, 40043, 40042, 40045, 40046,
                  40047, 40048]) + "answer save t.TLD\ncommand SaveTld\nanswer save t.118\n"
                        "command SaveRom\nframe\n"))
    out.append(scenario("keys", open6 + "".join(
        f"key down {k}\nframe 7\nkey up {k}\nframe\ndump frame k{k}.pgm\n"
        for k in ["LEFT", "RIGHT", "UP", "DOWN", "INSERT", "DELETE", "ADD", "SUBTRACT", "W", "S",
                  "Q", "A", "Z", "X", "NUMPAD4", "NUMPAD6"]) + "dump state k.json\n"))
    out.append(scenario("new-shape", open6 + "command NewLevel\nframe\n" +
                        "key tap SPACE\nframe\nkey tap Z\nframe\nkey tap PRIOR\nframe\n" * 8 +
                        "key tap BACK\nframe\ncommand EditLevel\nframe\ndump frame n.pgm\n"
                        "answer save n.TLD\ncommand SaveTld\nframe\n"))
    out.append(scenario("segment-edit", open6 + "command Bend\ncommand EditLevel\nframe\n" +
                        "key tap RIGHT\nframe\nkey tap NEXT\nframe\nkey tap X\nframe\n" * 5 +
                        "dump state e.json\ncommand EditLevel\nframe\ndump frame e.pgm\n"))
    out.append(scenario("copy-paste-undo", open6 + "command Copy\nkey down Z\nframe 3\n"
                        "key up Z\ncommand SelectLevel\nframe\nmouse move 452 512\nmouse ldown 452 512\n"
                        "frame\nmouse lup 452 512\nframe\ncommand Paste\nframe\n"
                        "answer box yes\ncommand Undo\nframe\ndump frame u.pgm\n"
                        "answer save u.118\ncommand SaveRom\nframe\n"))
    out.append(scenario("dialogs", open6 + "answer dialog set 1000 \"abc\" enter set 1000 \"30\" enter\n"
                        "command AngleStep\nframe\nkey tap Z\nframe\n"
                        "answer dialog click 1007 set 1000 \"1.5\" set 1004 \"0.5\" enter\n"
                        "command ScalePoints\nframe\nanswer dialog set 1000 \"20\" enter\ncommand ScaleLevel\n"
                        "frame\nanswer dialog escape click 1003\ncommand ScaleLevel\nframe\nanswer dialog enter\n"
                        "command About\nframe\ndump frame g.pgm\ndump state g.json\n"))
    out.append(scenario("refused-files", "".join(
        f"answer open {quote(f)}\ncommand {'LoadRom' if f.endswith('.118') else 'LoadTld'}\nframe\n"
        for f in BAD_INPUTS) + "dump state r.json\n"))
    out.append(scenario("context-menu", open6 + "answer menu Rotate90\nmouse rdown 300 300\nframe\n"
                        "mouse rup 300 300\nframe\nanswer menu none\nkey down APPS\nframe\nkey up APPS\n"
                        "frame\n"
                        "dump frame c.pgm\n"))
    out.append(scenario("sizes", "screen 1280 720\n" + open6 + "".join(
        f"size {w}\nframe\ndump frame s{w}.pgm\ndump state s{w}.json\n"
        for w in [520, 400, 260, 10, 0, 1000])))
    out.append(scenario("exit", open6 + "answer box cancel\ncommand Exit\nframe\n"
                        "answer box ok\nclose\nframe\n"))
    out.append(scenario("tld-round-trip", "answer open demo.TLD\ncommand LoadTld\nmouse lup 0 0\n"
                        "frame\nmouse ldown 452 384\nframe\nmouse lup 452 384\nframe\n"
                        "answer dialog click 1007 set 1000 \"1.37\" set 1004 \"0.71\" enter\n"
                        "command ScalePoints\nframe\ncommand AccurateValues\nframe\ndump frame a.pgm\n"
                        "answer save r.TLD\ncommand SaveTld\n"
                        "answer open r.TLD\ncommand LoadTld\nframe\ndump state r.json\n"))
    return out


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: make-replay-corpus.py SEED COUNT DIR\n")
        return 2
    seed, count, out = argv[1], int(argv[2]), argv[3]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    scripts = os.path.join(out, "scripts")
    os.makedirs(scripts, exist_ok=True)
    for name in os.listdir(scripts):
        os.remove(os.path.join(scripts, name))
    guide = os.path.join(root, "docs", "guide")
    for name in sorted(os.listdir(guide)):
        if name.endswith(".replay"):
            shutil.copy(os.path.join(guide, name), os.path.join(scripts, "guide-" + name))
    for name, text in scenarios():
        with open(os.path.join(scripts, f"scenario-{name}.replay"), "w", encoding="utf-8") as f:
            f.write(named(text))
    for i in range(count):
        with open(os.path.join(scripts, f"gen-{i:05d}.replay"), "w", encoding="utf-8") as f:
            f.write(named(generated(seed, i)))
    print(f"{len(os.listdir(scripts))} scripts in {scripts}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
