#!/usr/bin/env python3
"""Checks that every include in src/, resources/ and tools/ points down the layers.

Layers, lowest first: src/base, src/data, src/core, resources, src/display,
src/edit, src/app, then the front ends in src/platform/* and the tools in
tools/. A file may include headers of its own layer and of lower ones;
resources/ may include base/ and core/ only; a front end includes no other front end's headers; tools
may include the headless front end but no other. No file below the front ends,
and no tool, includes a window system's or a platform's header (Qt, windows.h
and its kin, emscripten).

Prints one line per fault, FILE:LINE: includes HEADER (LAYER above LAYER),
and exits 1 if there was any.

Usage: check-layers.py [ROOT]   (default: the repository this script is in)
"""

import pathlib
import re
import sys

LAYERS = ["base", "data", "core", "resources", "display", "edit", "app", "platform", "tools"]
RANK = {name: i for i, name in enumerate(LAYERS)}
FRONT_END_RANK = RANK["platform"]
SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Headers of a window system or a platform, by the first part of their name.
PLATFORM_HEADERS = [
    (re.compile(r"^Q[A-Za-z]*(/|$)|^Qt[A-Za-z]*/"), "qt"),
    (re.compile(r"^(windows|windowsx|winuser|wingdi|winbase|commdlg|commctrl|"
                r"mmsystem|shellapi|shlobj|objbase|winnls)\.h$", re.IGNORECASE), "win32"),
    (re.compile(r"^emscripten(\.h$|/)"), "web"),
]


def layer_of(path: pathlib.Path, root: pathlib.Path):
    """(layer, front end) of a file under root, or None when it is in no layer."""
    parts = path.relative_to(root).parts
    if parts[0] == "resources":
        return ("resources", None)
    if parts[0] == "tools":
        return ("tools", None)
    if parts[0] != "src" or len(parts) < 3:
        return None
    if parts[1] == "platform":
        return ("platform", parts[2] if len(parts) > 3 else None)
    if parts[1] in RANK:
        return (parts[1], None)
    return None


def name_of(layer, front_end):
    return front_end if layer == "platform" and front_end else layer


def resolve(header: str, including: pathlib.Path, root: pathlib.Path):
    """The file a quoted include names, searched as the build searches."""
    for base in (including.parent, root / "src", root / "resources"):
        candidate = (base / header).resolve()
        if candidate.is_file():
            return candidate
    return None


def faults_of(path: pathlib.Path, root: pathlib.Path):
    own = layer_of(path, root)
    if own is None:
        return
    own_layer, own_front_end = own
    own_name = name_of(own_layer, own_front_end)
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quote, header = match.groups()
        shown = f"<{header}>" if quote == "<" else f'"{header}"'
        where = f"{path.relative_to(root)}:{number}: includes {shown}"

        # A window system's or a platform's header, below the front ends.
        for pattern, platform in PLATFORM_HEADERS:
            if pattern.search(header) and own_layer != "platform":
                yield f"{where} ({platform} above {own_name})"
                break
        if quote == "<":
            continue

        target = resolve(header, path, root)
        if target is None or root not in target.parents:
            continue
        theirs = layer_of(target, root)
        if theirs is None:
            continue
        their_layer, their_front_end = theirs
        their_name = name_of(their_layer, their_front_end)
        if RANK[their_layer] > RANK[own_layer]:
            yield f"{where} ({their_name} above {own_name})"
        elif own_layer == "resources" and their_layer not in ("base", "core", "resources"):
            # Menus and dialogs as data see the core's records and nothing else.
            yield f"{where} ({their_name} is not core, under resources)"
        elif their_layer == "platform" and their_front_end != own_front_end:
            if own_layer == "platform":
                yield f"{where} ({their_name} beside {own_name})"
            elif own_layer == "tools" and their_front_end != "headless":
                yield f"{where} ({their_name} above {own_name})"


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).parent.parent)
    root = root.resolve()
    faults = []
    for folder in ("src", "resources", "tools"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                faults.extend(faults_of(path, root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
