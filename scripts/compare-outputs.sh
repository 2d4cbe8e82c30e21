#!/usr/bin/env bash
# Runs a replay corpus and a set of tool calls through two builds of
# wellory-tool and compares everything they write.
#
#   scripts/compare-outputs.sh OLD_TOOL NEW_TOOL DIR
#
# DIR is a corpus made by scripts/make-replay-corpus.py. Each script runs in
# a fresh folder of its own (under DIR/run, removed afterwards) holding the
# input files; its exit code, standard output and error, log and every file
# it leaves there are compared: PNG files by their decoded pixels, all else
# byte for byte. Then render (every level, the grid, the start-up animation,
# with their options), info, info --json, export, check, diff and convert run
# on the inputs and on level files the scripts saved, with the same rules.
#
# Exit 0 when every output is the same, 1 when any differs (each difference
# is listed, and kept in DIR/differences/ for both tools), 2 on a usage
# error. JOBS= sets the parallel runs (default: the processors);
# IGNORE_STATE_KEYS="a b" leaves those keys out of state dumps, for a change
# that adds them on purpose; IGNORE_STDERR=REGEX leaves out the lines of
# standard error that match it; COMPARE_QUICK=1 makes only a few tool calls.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: compare-outputs.sh OLD_TOOL NEW_TOOL DIR" >&2
  exit 2
fi
for tool in "$1" "$2"; do
  [ -x "$tool" ] || { echo "compare-outputs: $tool is not a program" >&2; exit 2; }
done
[ -d "$3/scripts" ] || { echo "compare-outputs: $3 holds no scripts/ (make-replay-corpus.py)" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
exec python3 - "$old" "$new" "$(realpath "$3")" <<'PYTHON'
import concurrent.futures
import hashlib
import itertools
import threading
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

OLD, NEW, CORPUS = sys.argv[1:4]
JOBS = int(os.environ.get("JOBS") or os.cpu_count() or 2)
IGNORED_KEYS = os.environ.get("IGNORE_STATE_KEYS", "").split()
IGNORED_STDERR = re.compile(os.environ["IGNORE_STDERR"]) if os.environ.get("IGNORE_STDERR") else None
TIMEOUT = 120
QUICK = os.environ.get("COMPARE_QUICK") == "1"  # a few tool calls only, for the self-test


def unfilter(raw, width, height, channels):
    """The PNG's scanlines with their filters undone."""
    stride = width * channels
    rows, prev = [], bytes(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if f == 2:
            line = bytes((x + p) & 255 for x, p in zip(line, prev))
        elif f in (1, 3, 4):
            out = bytearray(line)
            for i in range(stride):
                a = out[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                if f == 1:
                    out[i] = (out[i] + a) & 255
                elif f == 3:
                    out[i] = (out[i] + (a + b) // 2) & 255
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    out[i] = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            line = bytes(out)
        rows.append(line)
        prev = line
    return b"".join(rows)


def png_pixels(data):
    """Decoded pixels of a PNG (8-bit, not interlaced): size, then the red,
    green, blue and alpha planes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, palette, trns = 8, b"", b"", b""
    width = height = ctype = depth = interlace = 0
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
    if depth != 8 or interlace or channels is None:
        return b"undecodable:" + hashlib.sha256(data).digest()
    px = unfilter(zlib.decompress(idat), width, height, channels)
    if ctype == 3:
        table = palette.ljust(768, b"\0")
        alpha = trns.ljust(256, b"\xff")
        planes = [px.translate(bytes(table[3 * i + c] for i in range(256))) for c in range(3)]
        planes.append(px.translate(alpha))
    elif ctype in (0, 4):
        planes = [px[0::channels]] * 3 + [px[1::2] if ctype == 4 else b"\xff" * len(px)]
    else:
        planes = [px[c::channels] for c in range(3)]
        planes.append(px[3::4] if ctype == 6 else b"\xff" * (width * height))
    return struct.pack(">II", width, height) + b"".join(planes)


def fingerprint(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".png"):
        data = b"png-pixels:" + (png_pixels(data) or data)
    elif path.endswith(".json") and IGNORED_KEYS:
        try:
            value = json.loads(data)
            if isinstance(value, dict) and "mode" in value:
                for key in IGNORED_KEYS:
                    value.pop(key, None)
                data = json.dumps(value, sort_keys=True).encode()
        except ValueError:
            pass
    return hashlib.sha256(data).hexdigest()


def folder_manifest(folder):
    out = {}
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            out[os.path.relpath(path, folder)] = fingerprint(path)
    return out


def run(tool, args, folder, inputs):
    """Runs one tool call in a fresh copy of the inputs; its manifest."""
    os.makedirs(os.path.join(folder, "images"))  # the guide's scripts dump frames there
    for name, path in inputs.items():
        shutil.copy(path, os.path.join(folder, name))
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=folder, LC_ALL="C")
    try:
        p = subprocess.run([tool] + args, cwd=folder, env=env, capture_output=True,
                           timeout=TIMEOUT)
        result = {"exit": p.returncode, "stdout": p.stdout, "stderr": p.stderr}
    except subprocess.TimeoutExpired:
        result = {"exit": "timeout", "stdout": b"", "stderr": b""}
    files = folder_manifest(folder)
    if IGNORED_STDERR:
        result["stderr"] = b"".join(
            line for line in result["stderr"].splitlines(keepends=True)
            if not IGNORED_STDERR.search(line.decode("utf-8", "replace")))
    manifest = {"exit": result["exit"],
                "stdout": hashlib.sha256(result["stdout"]).hexdigest(),
                "stderr": hashlib.sha256(result["stderr"]).hexdigest(), "files": files}
    return manifest, result


def make_inputs(tool, folder):
    os.makedirs(folder)
    subprocess.run([tool, "demo", "demo.118"], cwd=folder, check=True)
    subprocess.run([tool, "convert", "demo.118", "demo.TLD"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "demo.118"), "rb") as f:
        demo = f.read()
    with open(os.path.join(folder, "demo.TLD"), "rb") as f:
        tld = f.read()
    shape16 = bytearray(demo)
    shape16[0x17C + 3 * 256 + 2] = 16  # level 3 names shape 16
    variants = {"my-levels.118": demo, "short.118": demo[:2047], "badsig.118": b"\x3c" + demo[1:],
                "shape16.118": bytes(shape16), "empty.118": b"", "short.TLD": tld[:4994],
                "noise.bin": hashlib.sha256(b"noise").digest() * 80}
    for name, data in variants.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return {name: os.path.join(folder, name) for name in sorted(os.listdir(folder))}


def tool_calls(levels):
    """The render/info/export/... calls, each on a level file name."""
    if QUICK:
        return [["info", "--json", levels[-1]], ["export", levels[-1]],
                ["render", levels[-1], "--grid", "--hover", "6", "--out", "g.png"],
                ["render", levels[-1], "--level", "6", "--out", "l.pgm"]]
    calls = []
    for name in levels:
        calls += [["info", name], ["info", "--json", name], ["export", name], ["check", name],
                  ["diff", "demo.118", name], ["convert", name, "c.TLD"],
                  ["convert", name, "c.118", "--base", "demo.118"],
                  ["render", name, "--grid", "--out", "g.pgm"], ["render", name, "--all", "all"]]
        for level in range(1, 17):
            calls.append(["render", name, "--level", str(level), "--out", "l.pgm"])
    for level in (1, 6, 12, 16):
        for extra in (["--2d"], ["--accurate"], ["--no-safe-frame", "--no-bounding-box"],
                      ["--no-claw"], ["--scale", "0.5"], ["--scale", "0.8123"], ["--scale", "0"],
                      ["--scale", "64"]):
            for ext in (".pgm", ".png", ".svg"):
                calls.append(["render", "demo.118", "--level", str(level), "--out", "r" + ext] +
                             extra)
    for hover in (None, 1, 6, 16):
        for mark in (None, 3, 16):
            for extra in ([], ["--time", "250"], ["--scale", "0.6"]):
                args = ["render", "demo.TLD", "--grid", "--out", "g.pgm"] + extra
                if hover:
                    args += ["--hover", str(hover)]
                if mark:
                    args += ["--mark", str(mark)]
                calls.append(args)
    for k in (1, 2, 12, 40, 90, 91, 200, 1000, 100000):
        calls.append(["render", "demo.118", "--attract", str(k), "--out", "a.pgm"])
        calls.append(["render", "demo.118", "--attract", str(k), "--out", "a.png"])
    for bad in ("short.118", "badsig.118", "shape16.118", "empty.118", "short.TLD", "noise.bin",
                "missing.118"):
        calls += [["info", bad], ["render", bad, "--out", "x.pgm"], ["export", bad],
                  ["check", bad]]
    return calls


def main():
    run_dir = os.path.join(CORPUS, "run")
    diff_dir = os.path.join(CORPUS, "differences")
    for d in (run_dir, diff_dir):
        shutil.rmtree(d, ignore_errors=True)
    os.makedirs(run_dir)
    differences = []

    inputs = make_inputs(OLD, os.path.join(run_dir, "inputs-old"))
    new_inputs = make_inputs(NEW, os.path.join(run_dir, "inputs-new"))
    for name in inputs:
        if fingerprint(inputs[name]) != fingerprint(new_inputs[name]):
            differences.append(("inputs", name))

    scripts_dir = os.path.join(CORPUS, "scripts")
    scripts = sorted(os.listdir(scripts_dir))
    saved = {}
    exits = {}
    counter, counter_lock = itertools.count(), threading.Lock()

    def one(kind, name, args, extra_inputs):
        outs = []
        for label, tool in (("old", OLD), ("new", NEW)):
            folder = tempfile.mkdtemp(prefix=label + "-", dir=run_dir)
            os.rmdir(folder)
            manifest, result = run(tool, args, folder, extra_inputs)
            outs.append((label, folder, manifest, result))
        same = outs[0][2] == outs[1][2]
        kept = {}
        if kind == "script" and same:
            for rel, digest in outs[0][2]["files"].items():
                if rel.endswith((".118", ".TLD")) and (rel not in extra_inputs or digest !=
                                                      fingerprint(extra_inputs[rel])):
                    kept[digest] = os.path.join(outs[0][1], rel)
        if not same:
            with counter_lock:
                target = os.path.join(diff_dir, f"{kind}-{next(counter):05d}")
            os.makedirs(target)
            with open(os.path.join(target, "call.txt"), "w") as f:
                f.write(" ".join(args) + "\n")
            for label, folder, manifest, result in outs:
                shutil.copytree(folder, os.path.join(target, label))
                for stream in ("stdout", "stderr"):
                    with open(os.path.join(target, f"{label}.{stream}"), "wb") as f:
                        f.write(result[stream])
        saved_copies = {}
        for digest, path in kept.items():
            copy = os.path.join(run_dir, "saved-" + digest[:16] + os.path.splitext(path)[1])
            shutil.copy(path, copy)
            saved_copies[digest] = copy
        for _, folder, _, _ in outs:
            shutil.rmtree(folder, ignore_errors=True)
        return name, same, outs[0][2]["exit"], saved_copies, outs

    os.makedirs(diff_dir)
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        jobs = [pool.submit(one, "script", s,
                            ["replay", os.path.join(scripts_dir, s), "--log", "replay.log"], inputs)
                for s in scripts]
        for job in concurrent.futures.as_completed(jobs):
            name, same, code, copies, outs = job.result()
            exits[code] = exits.get(code, 0) + 1
            saved.update(copies)
            if not same:
                differences.append(("script", name, describe(outs)))

    # Tool calls on the inputs and on up to 40 of the files the scripts saved.
    pool_files = dict(inputs)
    for digest in sorted(saved)[:40]:
        path = saved[digest]
        pool_files[os.path.basename(path)] = path
    level_names = ["demo.118", "demo.TLD"] + [n for n in pool_files if n.startswith("saved-")]
    calls = tool_calls(level_names)
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        jobs = [pool.submit(one, "call", " ".join(c), c, pool_files) for c in calls]
        for job in concurrent.futures.as_completed(jobs):
            name, same, _, _, outs = job.result()
            if not same:
                differences.append(("call", name, describe(outs)))

    shutil.rmtree(run_dir, ignore_errors=True)
    print(f"compare-outputs: {len(scripts)} scripts (exit codes: " +
          ", ".join(f"{k}: {v}" for k, v in sorted(exits.items(), key=str)) +
          f"), {len(calls)} tool calls on {len(level_names)} level files "
          f"({len(level_names) - 2} saved by the scripts)")
    if IGNORED_KEYS:
        print("compare-outputs: state dumps compared without " + ", ".join(IGNORED_KEYS))
    if IGNORED_STDERR:
        print("compare-outputs: standard error compared without lines matching " +
              IGNORED_STDERR.pattern)
    if differences:
        for d in differences[:50]:
            print("DIFFERS: " + " | ".join(str(x) for x in d))
        print(f"compare-outputs: {len(differences)} differences; both sides kept in {diff_dir}")
        return 1
    shutil.rmtree(diff_dir, ignore_errors=True)
    print("compare-outputs: every output is the same")
    return 0


def describe(outs):
    (_, _, a, _), (_, _, b, _) = outs
    what = [k for k in ("exit", "stdout", "stderr") if a[k] != b[k]]
    files = sorted(set(a["files"]) | set(b["files"]))
    what += [f for f in files if a["files"].get(f) != b["files"].get(f)]
    return ", ".join(what)


sys.exit(main())
PYTHON
