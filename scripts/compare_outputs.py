"""Runs a replay corpus and a set of tool calls through wellory-tool and
compares everything they write: two builds with each other, or one build
with a recorded set of hashes.

    scripts/compare_outputs.py OLD_TOOL NEW_TOOL DIR
    scripts/compare_outputs.py --record HASHES TOOL DIR
    scripts/compare_outputs.py --check HASHES TOOL DIR

DIR is a corpus made by scripts/make-replay-corpus.py. Each script runs in
a fresh folder of its own (under DIR/run, removed afterwards) holding the
input files; its exit code, standard output and error, log and every file
it leaves there are compared: PNG files by their decoded pixels, all else
byte for byte. Then render (every level, the grid, the start-up animation,
with their options), info, info --json, export, check, diff and convert run
on the inputs and on level files the scripts saved, with the same rules;
and every verb on ROM 118 from a 4 KB chip and zipped ROM sets, on refused
files, patches and JSON documents, and with outputs that cannot be written.
--record writes one hash per script and call to HASHES; --check compares
with them, so that any change of what the tool writes shows.

Exit 0 when every output is the same, 1 when any differs (each difference
is listed; two builds' outputs are kept in DIR/differences/), 2 on a usage
error. JOBS= sets the parallel runs (default: the processors);
IGNORE_STATE_KEYS="a b" leaves those keys out of state dumps, for a change
that adds them on purpose; IGNORE_STDERR=REGEX leaves out the lines of
standard error that match it; COMPARE_QUICK=1 makes only a few tool calls."""

import concurrent.futures
import hashlib
import io
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import zipfile

from PIL import Image

JOBS = int(os.environ.get("JOBS") or os.cpu_count() or 2)
IGNORED_KEYS = os.environ.get("IGNORE_STATE_KEYS", "").split()
IGNORED_STDERR = re.compile(os.environ["IGNORE_STDERR"]) if os.environ.get("IGNORE_STDERR") else None
TIMEOUT = 120
QUICK = os.environ.get("COMPARE_QUICK") == "1"  # a few tool calls only


def png_pixels(data):
    """A PNG's size and RGBA pixels, so that two encodings of one picture
    are the same; None when the bytes are no picture Pillow reads."""
    try:
        with Image.open(io.BytesIO(data)) as picture:
            rgba = picture.convert("RGBA")
            return b"%dx%d:" % rgba.size + rgba.tobytes()
    except Exception:
        return None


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


def run(tool, args, folder, inputs, corpus):
    """Runs one tool call in a fresh copy of the inputs; its manifest and
    its output. The corpus folder's name, which messages about a script
    carry, reads "CORPUS", so that hashes recorded elsewhere still hold."""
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
    for stream in ("stdout", "stderr"):
        result[stream] = result[stream].replace(corpus.encode(), b"CORPUS")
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


def make_container_inputs(tool, folder, demo_path):
    """ROM 118 in its other containers and files the verbs refuse, for the
    tool calls (made by code from the demo image): a 4 KB chip, zipped ROM
    sets (one member, stored, a chip member, two candidates, a member
    misnamed as ROM 118, none, damaged), an edited image, and IPS patches
    and JSON documents good and bad."""
    os.makedirs(folder)
    with open(demo_path, "rb") as f:
        demo = f.read()
    noise = (hashlib.sha256(b"chip").digest() * 128)[:2048]
    edited = bytearray(demo)
    edited[0x20] ^= 0x5A  # outside the shape tables
    edited[0x17C + 5] = (edited[0x17C + 5] + 7) & 0xFF  # a point of shape 0
    edited = bytes(edited)

    def zipped(members, method=zipfile.ZIP_DEFLATED):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as archive:
            for name, data in members:
                info = zipfile.ZipInfo(name, date_time=(2026, 12, 31, 0, 0, 0))
                info.compress_type = method
                archive.writestr(info, data)
        return out.getvalue()

    one_member = zipped([("136002-111.d1", noise), ("136002-118.p1", demo),
                         ("readme.txt", b"hi\n")])
    made = {
        "edited.118": edited, "chip.j1": noise + demo, "set.zip": one_member,
        "stored.zip": zipped([("136002-118.p1", demo)], zipfile.ZIP_STORED),
        "chipset.zip": zipped([("136002-235.j1", noise + demo), ("other.bin", noise)]),
        "two.zip": zipped([("a/136002-118.p1", demo), ("b/136002-118.p1", edited)]),
        "misnamed.zip": zipped([("136002-118.p1", demo), ("136002-118.x1", noise)]),
        "none.zip": zipped([("x.bin", noise)]), "damaged.zip": one_member[:-30],
        # IPS: the two edits above; a cut-off record; one that reaches past the image.
        "good.ips": b"PATCH" + bytes([0, 0, 0x20, 0, 1, edited[0x20], 0, 0x01, 0x81, 0, 1,
                                      edited[0x181]]) + b"EOF",
        "bad.ips": b"PATCH\x00\x00",
        "outside.ips": b"PATCH\x00\x08\x00\x00\x10" + bytes(16) + b"EOF",
        "bad.json": b"{not json", "wrong.json": b'{"levels": 3}',
    }
    for name, data in made.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    subprocess.run([tool, "export", demo_path, "--out", os.path.join(folder, "demo.json")],
                   check=True)
    return {name: os.path.join(folder, name) for name in sorted(os.listdir(folder))}


def container_calls():
    """Every verb on ROM 118 from each container and on refused files (a
    folder: images/, which every run has), with and without --member, and
    outputs that cannot be written."""
    calls = []
    for f in ("chip.j1", "set.zip", "stored.zip", "chipset.zip", "two.zip", "misnamed.zip",
              "none.zip", "damaged.zip", "images"):
        for member in ([], ["--member", "b/136002-118.p1"]):
            calls += [c + member for c in (
                ["info", f], ["info", "--json", f], ["check", f], ["export", f],
                ["fix", f, "--out", "f.118"], ["fix", f, "--out", "f.zip"], ["fix", f],
                ["convert", f, "c.TLD"], ["convert", f, "c.118"], ["convert", f, "c.zip"],
                ["convert", f, "c.j1"], ["render", f, "--out", "r.png"],
                ["diff", "demo.118", f], ["patch", f, "edited.118", "--out", "p.ips"],
                ["apply", f, "good.ips", "--out", "a.j1"],
                ["apply", f, "good.ips", "--out", "a.zip"],
                ["import", "demo.json", "--out", "i.zip", "--base", f])]
        calls += [["convert", "demo.TLD", "c.j1", "--base", f],
                  ["convert", "demo.TLD", "c.zip", "--base", f],
                  ["diff", "two.zip", f, "--member", "a/136002-118.p1", "--member-b",
                   "b/136002-118.p1"]]
    for patch in ("good.ips", "bad.ips", "outside.ips", "missing.ips"):
        calls += [["apply", "demo.118", patch, "--out", "a.118"],
                  ["apply", "set.zip", patch, "--out", "a.zip"]]
    for doc in ("demo.json", "bad.json", "wrong.json", "missing.json"):
        calls += [["import", doc, "--out", "i.TLD"], ["import", doc, "--out", "i.118"],
                  ["import", doc, "--out", "i.118", "--base", "demo.118"],
                  ["import", doc, "--out", "i.TLD", "--base", "demo.118"],
                  ["import", doc, "--out", "i.x", "--to", "tld"]]
    for out in ("nodir/x.118", "demo.118/x.118", "images", "demo.118", "chip.j1"):
        calls += [["demo", out], ["convert", "demo.118", out, "--to", "tld"],
                  ["fix", "demo.118", "--out", out], ["export", "demo.118", "--out", out],
                  ["import", "demo.json", "--out", out, "--to", "tld"],
                  ["patch", "demo.118", "edited.118", "--out", out],
                  ["apply", "demo.118", "good.ips", "--out", out],
                  ["render", "demo.118", "--out", out], ["render", "demo.118", "--all", out]]
    for verb in ("", "info", "demo", "render", "convert", "export", "import", "diff", "check",
                 "fix", "patch", "apply", "replay"):
        calls += [[verb, "--help"] if verb else ["--help"], [verb] if verb else []]
    return calls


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


def manifest_hash(manifest):
    return hashlib.sha256(json.dumps(manifest, sort_keys=True).encode()).hexdigest()


class Corpus:
    """Every script and call of the corpus run through each of the tools
    (one or two): `outputs` maps "script NAME" and "call ARGS" to the list
    of the tools' manifests; two tools' differing outputs are kept."""

    def __init__(self, tools, corpus):
        self.tools, self.corpus = tools, corpus
        self.run_dir = os.path.join(corpus, "run")
        self.diff_dir = os.path.join(corpus, "differences")
        for d in (self.run_dir, self.diff_dir):
            shutil.rmtree(d, ignore_errors=True)
        os.makedirs(self.run_dir)
        os.makedirs(self.diff_dir)
        self.counter, self.lock = itertools.count(), threading.Lock()
        self.outputs, self.details, self.exits = {}, {}, {}

    def one(self, kind, args, inputs):
        outs = []
        for label, tool in zip(("old", "new"), self.tools):
            folder = tempfile.mkdtemp(prefix=label + "-", dir=self.run_dir)
            os.rmdir(folder)
            manifest, result = run(tool, args, folder, inputs, self.corpus)
            outs.append((label, folder, manifest, result))
        same = all(o[2] == outs[0][2] for o in outs)
        kept = {}
        if kind == "script" and same:
            for rel, digest in outs[0][2]["files"].items():
                if rel.endswith((".118", ".TLD")) and (rel not in inputs or digest !=
                                                      fingerprint(inputs[rel])):
                    kept[digest] = os.path.join(outs[0][1], rel)
        if not same:
            with self.lock:
                target = os.path.join(self.diff_dir, f"{kind}-{next(self.counter):05d}")
            os.makedirs(target)
            with open(os.path.join(target, "call.txt"), "w") as f:
                f.write(" ".join(args) + "\n")
            for label, folder, manifest, result in outs:
                shutil.copytree(folder, os.path.join(target, label))
                for stream in ("stdout", "stderr"):
                    with open(os.path.join(target, f"{label}.{stream}"), "wb") as f:
                        f.write(result[stream])
        saved = {}
        for digest, path in kept.items():
            copy = os.path.join(self.run_dir, "saved-" + digest[:16] + os.path.splitext(path)[1])
            shutil.copy(path, copy)
            saved[digest] = copy
        for _, folder, _, _ in outs:
            shutil.rmtree(folder, ignore_errors=True)
        return [o[2] for o in outs], saved

    def run_all(self, jobs, inputs):
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            futures = {pool.submit(self.one, kind, args, inputs): (kind, name)
                       for kind, name, args in jobs}
            saved = {}
            for future in concurrent.futures.as_completed(futures):
                kind, name = futures[future]
                manifests, copies = future.result()
                self.outputs[kind + " " + name] = manifests
                if kind == "script":
                    self.exits[manifests[0]["exit"]] = self.exits.get(manifests[0]["exit"], 0) + 1
                saved.update(copies)
        return saved

    def run(self):
        inputs = [make_inputs(tool, os.path.join(self.run_dir, "inputs-%d" % i))
                  for i, tool in enumerate(self.tools)]
        self.outputs["inputs"] = [{name: fingerprint(path) for name, path in side.items()}
                                  for side in inputs]
        scripts_dir = os.path.join(self.corpus, "scripts")
        self.scripts = sorted(os.listdir(scripts_dir))
        saved = self.run_all([("script", s, ["replay", os.path.join(scripts_dir, s), "--log",
                                              "replay.log"]) for s in self.scripts], inputs[0])
        # Tool calls on the inputs and on up to 40 of the files the scripts saved.
        files = dict(inputs[0])
        for digest in sorted(saved)[:40]:
            files[os.path.basename(saved[digest])] = saved[digest]
        self.level_names = ["demo.118", "demo.TLD"] + [n for n in files if n.startswith("saved-")]
        self.calls = tool_calls(self.level_names)
        if not QUICK:
            containers = os.path.join(self.run_dir, "containers")
            files.update(make_container_inputs(self.tools[0], containers, files["demo.118"]))
            self.calls += container_calls()
        self.run_all([("call", " ".join(c), c) for c in self.calls], files)
        shutil.rmtree(self.run_dir, ignore_errors=True)
        print(f"compare-outputs: {len(self.scripts)} scripts (exit codes: " +
              ", ".join(f"{k}: {v}" for k, v in sorted(self.exits.items(), key=str)) +
              f"), {len(self.calls)} tool calls on {len(self.level_names)} level files "
              f"({len(self.level_names) - 2} saved by the scripts)")
        if IGNORED_KEYS:
            print("compare-outputs: state dumps compared without " + ", ".join(IGNORED_KEYS))
        if IGNORED_STDERR:
            print("compare-outputs: standard error compared without lines matching " +
                  IGNORED_STDERR.pattern)

    def hashes(self):
        return {name: manifest_hash(manifests[0]) for name, manifests in self.outputs.items()}


def describe(a, b):
    if "exit" not in a:
        return ", ".join(sorted(name for name in set(a) | set(b) if a.get(name) != b.get(name)))
    what = [k for k in ("exit", "stdout", "stderr") if a[k] != b[k]]
    files = sorted(set(a["files"]) | set(b["files"]))
    return ", ".join(what + [f for f in files if a["files"].get(f) != b["files"].get(f)])


def report(differences, kept_in=None):
    if not differences:
        print("compare-outputs: every output is the same")
        return 0
    for d in differences[:50]:
        print("DIFFERS: " + " | ".join(d))
    print(f"compare-outputs: {len(differences)} differences" +
          (f"; both sides kept in {kept_in}" if kept_in else ""))
    return 1


def compare_tools(old, new, corpus):
    runs = Corpus([old, new], corpus)
    runs.run()
    differences = [(name, describe(*manifests)) for name, manifests in sorted(runs.outputs.items())
                   if manifests[0] != manifests[1]]
    if not differences:
        shutil.rmtree(runs.diff_dir, ignore_errors=True)
    return report(differences, runs.diff_dir)


def record_or_check(mode, hashes_path, tool, corpus):
    runs = Corpus([os.path.realpath(tool)], corpus)
    runs.run()
    shutil.rmtree(runs.diff_dir, ignore_errors=True)
    got = runs.hashes()
    if mode == "--record":
        with open(hashes_path, "w") as out:
            json.dump(got, out, indent=0, sort_keys=True)
            out.write("\n")
        print(f"compare-outputs: {len(got)} hashes recorded in {hashes_path}")
        return 0
    with open(hashes_path) as f:
        want = json.load(f)
    differences = [(name, "recorded" if name not in got else "new" if name not in want
                    else "changed") for name in sorted(set(got) | set(want))
                   if got.get(name) != want.get(name)]
    return report(differences)


def main(argv):
    if len(argv) == 4 and argv[0] in ("--record", "--check"):
        programs = [argv[2]]
        run_it = lambda: record_or_check(argv[0], argv[1], argv[2], os.path.realpath(argv[3]))
    elif len(argv) == 3 and not argv[0].startswith("-"):
        programs, run_it = argv[:2], lambda: compare_tools(*map(os.path.realpath, argv))
    else:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    for tool in programs:
        if not os.access(tool, os.X_OK):
            print(f"compare-outputs: {tool} is not a program", file=sys.stderr)
            return 2
    if not os.path.isdir(os.path.join(argv[-1], "scripts")):
        print(f"compare-outputs: {argv[-1]} holds no scripts/ (make-replay-corpus.py)",
              file=sys.stderr)
        return 2
    return run_it()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
