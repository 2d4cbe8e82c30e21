#!/usr/bin/env python3
"""Zips one folder so that the same files give the same bytes: members
sorted, every time SOURCE_DATE_EPOCH's, owners left out, modes fixed (0755
for folders and programs, 0644 for the rest, whatever the checkout's umask).

Usage: zip-folder.py OUTPUT.zip PARENT NAME   (zips PARENT/NAME as NAME/)
"""
import os
import sys
import time
import zipfile
from pathlib import Path

PROGRAM_SUFFIXES = (".exe",)


def member(name, mode, stamp):
    info = zipfile.ZipInfo(name, date_time=stamp)
    info.create_system = 3  # Unix, so that the modes below are read
    info.external_attr = mode << 16
    if name.endswith("/"):
        info.external_attr |= 0x10  # the MS-DOS folder flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    output, parent, name = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # A zip's times are local times from 1980 on; UTC keeps them the same everywhere.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    root = parent / name
    paths = sorted(root.rglob("*"), key=lambda p: p.relative_to(root).as_posix())
    with zipfile.ZipFile(output, "w", compresslevel=9) as archive:
        archive.writestr(member(f"{name}/", 0o40755, stamp), b"")
        for path in paths:
            inside = f"{name}/{path.relative_to(root).as_posix()}"
            if path.is_dir():
                archive.writestr(member(inside + "/", 0o40755, stamp), b"")
            else:
                mode = 0o100755 if path.name.endswith(PROGRAM_SUFFIXES) else 0o100644
                archive.writestr(member(inside, mode, stamp), path.read_bytes())


if __name__ == "__main__":
    main()
