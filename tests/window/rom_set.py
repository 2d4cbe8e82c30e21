"""A merged ROM set for the window tests, made by code, and the checks of the
archive an editor saved back into. Shared by the Qt and the Windows round
trips.

The set holds two candidates, so the editor must ask which one to edit: the
demo levels as a bare image (stored) and inside a 4096-byte chip after 2048
random bytes (deflated), with a member of random bytes between them, and an
archive comment."""

import os
import random
import subprocess
import zipfile
import zlib

from harness import fail

IMAGE, OTHER, CHIP = "136002-118.k1", "136002-123.np3", "136002-235.j1"
COMMENT = b"a merged set made by the window tests"
ROM_SIZE = 2048


def make_set(tool, folder, name="tempest.zip"):
    """Writes the demo image and the set into folder; returns (set, image)."""
    image = os.path.join(folder, "plain.118")
    subprocess.run([tool, "demo", image], check=True, stdout=subprocess.DEVNULL)
    demo = open(image, "rb").read()
    rng = random.Random(22)
    first_half = bytes(rng.randrange(256) for _ in range(ROM_SIZE))
    other = bytes(rng.randrange(256) for _ in range(ROM_SIZE))
    path = os.path.join(folder, name)
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(IMAGE, demo, compress_type=zipfile.ZIP_STORED)
        archive.writestr(OTHER, other, compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr(CHIP, first_half + demo, compress_type=zipfile.ZIP_DEFLATED)
        archive.comment = COMMENT
    return path, image


def listing(path):
    """`unzip -lv`'s line of each member (sizes, method, date, CRC), by name."""
    lines = subprocess.run(["unzip", "-lv", path], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return {line.split()[-1]: line for line in lines if line.split()[-1:] and
            line.split()[-1] in (IMAGE, OTHER, CHIP)}


def members(path):
    """Each member's (name, CRC, compressed bytes as stored), in order, and
    the listing."""
    found = []
    with open(path, "rb") as raw, zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            # The local header: 30 bytes, then the name and the extra field.
            raw.seek(info.header_offset + 26)
            name_length, extra_length = (int.from_bytes(raw.read(2), "little") for _ in range(2))
            raw.seek(info.header_offset + 30 + name_length + extra_length)
            found.append((info.filename, info.CRC, raw.read(info.compress_size)))
    return found, listing(path)


def edited_image(tool, image, folder, lines):
    """The bare image after the replay lines, run on it by the headless
    editor: what the same edit must give inside the set."""
    out = os.path.join(folder, "plain-edited.118")
    script = os.path.join(folder, "plain-edit.replay")
    with open(script, "w") as replay:
        replay.write('answer open "%s"\ncommand LoadRom\nmouse lup 0 0\nframe\n' % image)
        replay.write("\n".join(lines) + '\nanswer save "%s"\ncommand SaveRom\n' % out)
    subprocess.run([tool, "replay", script], check=True, stdout=subprocess.DEVNULL)
    return open(out, "rb").read()


def check_saved(path, before, plain, edited):
    """The set saved back after the chip was chosen and edited: valid for
    unzip, every other member's bytes and CRC as they were, the chip's first
    half kept and its second half exactly the edited image."""
    if edited == plain:
        fail("the edit changed nothing: the test would not see a save")
    tested = subprocess.run(["unzip", "-tq", path], capture_output=True, text=True)
    if tested.returncode != 0:
        fail("unzip -t refuses the saved set: %s" % (tested.stdout + tested.stderr).strip())
    (before, listed_before), (after, listed) = before, members(path)
    if [m[0] for m in after] != [m[0] for m in before]:
        fail("the members are now %s" % [m[0] for m in after])
    for old, new in zip(before, after):
        if old[0] != CHIP and (old != new or listed[old[0]] != listed_before[old[0]]):
            fail("member %s changed: %s" % (old[0], listed[old[0]]))
    with zipfile.ZipFile(path) as archive:
        if archive.comment != COMMENT:
            fail("the archive comment is now %r" % archive.comment)
        chip = archive.read(CHIP)
    if len(chip) != 2 * ROM_SIZE:
        fail("the chip is now %d bytes" % len(chip))
    stored = next(m[2] for m in before if m[0] == CHIP)
    if chip[:ROM_SIZE] != zlib.decompress(stored, -15)[:ROM_SIZE]:
        fail("the chip's first half changed")
    if chip[ROM_SIZE:] != edited:
        fail("the chip's ROM 118 is not what the same edit gives on the bare image")

