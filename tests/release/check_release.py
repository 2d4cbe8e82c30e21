#!/usr/bin/env python3
"""Checks the release files that scripts/release.sh wrote into DIST: the
Debian package unpacked into a scratch root (its files, its programs, the
validators and lintian), the Windows and web zips, and SHA256SUMS.

Usage: check_release.py DIST SCRATCH
"""
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
FAULTS = []


def fault(text):
    FAULTS.append(text)
    print(f"check-release: {text}", file=sys.stderr)


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(wellory VERSION ([0-9.]+)", text).group(1)


def changelog_release():
    """The first release heading of CHANGELOG.md: (version, date)."""
    for line in (SOURCE / "CHANGELOG.md").read_text().splitlines():
        found = re.fullmatch(r"## \[([0-9.]+)\] - ([0-9]{4}-[0-9]{2}-[0-9]{2})", line)
        if found:
            return found.groups()
    return None, None


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def no_display_env():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def check_gzip_n(path):
    """gzip -n: no file name and a zero time stamp in the header."""
    head = path.read_bytes()[:8]
    if head[3] & 0x08 or head[4:8] != b"\0\0\0\0":
        fault(f"{path.name}: compressed with a name or time stamp (not gzip -n)")
    return gzip.decompress(path.read_bytes()).decode()


def check_stripped(binary):
    sections = run(["readelf", "-S", "--wide", str(binary)]).stdout
    if ".symtab" in sections or ".debug_info" in sections:
        fault(f"{binary.name}: not stripped")


def check_control(deb, version):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Maintainer", "Depends"):
        fields[name] = run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()
    if (fields["Package"], fields["Version"], fields["Architecture"]) != ("wellory", version,
                                                                         "amd64"):
        fault(f"control fields {fields}")
    if not re.fullmatch(r".+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>", fields["Maintainer"]):
        fault(f"Maintainer has no address: {fields['Maintainer']!r}")
    # Versioned library packages come from dpkg-shlibdeps; the platform
    # plugins are named by hand.
    for needed in (r"libc6 \(>= ", r"libqt6widgets6 \(>= ", r"libpng16-16 \(>= ",
                   r"qt6-qpa-plugins"):
        if not re.search(needed, fields["Depends"]):
            fault(f"Depends lacks {needed}: {fields['Depends']}")


def check_programs(root, version, scratch):
    env = no_display_env()
    env["LD_LIBRARY_PATH"] = ""
    for program in ("wellory", "wellory-tool"):
        binary = root / "usr/bin" / program
        check_stripped(binary)
        out = run([str(binary), "--version"], env=env, stdin=subprocess.DEVNULL)
        if out.returncode != 0 or out.stdout != f"{program} {version}\n":
            fault(f"{program} --version: exit {out.returncode}, {out.stdout!r} {out.stderr!r}")
    tool = str(root / "usr/bin/wellory-tool")
    rom = scratch / "d.118"
    made = run([tool, "demo", str(rom)], env=env)
    checked = run([tool, "check", str(rom)], env=env)
    if made.returncode or checked.returncode:
        fault(f"wellory-tool demo/check: {made.stderr}{checked.stdout}{checked.stderr}")
    converted = run([tool, "convert", str(rom), str(scratch / "d.TLD")], env=env)
    if converted.returncode:
        fault(f"wellory-tool convert: {converted.stderr}")


def check_desktop_files(root, version, release_date):
    share = root / "usr/share"
    desktop = share / "applications/wellory.desktop"
    out = run(["desktop-file-validate", str(desktop)])
    if out.returncode:
        fault(f"desktop-file-validate: {out.stdout}{out.stderr}")
    lines = desktop.read_text().splitlines()
    for line in ("Exec=wellory %f", "Icon=wellory",
                 "MimeType=application/x-wellory-rom118;application/x-wellory-tld;"):
        if line not in lines:
            fault(f"desktop entry lacks {line!r}")
    for size in (16, 24, 32, 48, 64, 128, 256):
        if not (share / f"icons/hicolor/{size}x{size}/apps/wellory.png").is_file():
            fault(f"no {size}x{size} icon")
    if not (share / "icons/hicolor/scalable/apps/wellory.svg").is_file():
        fault("no scalable icon")

    metainfo = share / "metainfo/org.wellory.Wellory.metainfo.xml"
    out = run(["appstreamcli", "validate", "--no-net", str(metainfo)])
    if out.returncode:
        fault(f"appstreamcli validate: {out.stdout}{out.stderr}")
    release = ET.parse(metainfo).getroot().find("releases/release")
    if release is None or release.get("version") != version or release.get("date") != release_date:
        fault(f"metainfo release is not {version} of {release_date}")


def check_mime_types(root, scratch):
    """The types are known by name and by content, as a desktop finds them."""
    share = scratch / "mime-share"
    shutil.copytree(root / "usr/share/mime", share / "mime")
    out = run(["update-mime-database", "-V", str(share / "mime")])
    if out.returncode or "warning" in out.stderr.lower():
        fault(f"update-mime-database: {out.stdout}{out.stderr}")
    rom = (scratch / "d.118").read_bytes()
    tld = (scratch / "d.TLD").read_bytes()
    samples = {"named.118": (rom, "rom118"), "rom-without-extension": (rom, "rom118"),
               "named.TLD": (tld, "tld"), "named.tld": (tld, "tld"),
               "tld-without-extension": (tld, "tld")}
    env = dict(os.environ, XDG_DATA_DIRS=f"{share}:/usr/share",
               XDG_DATA_HOME=str(scratch / "no-data-home"))
    for name, (data, kind) in samples.items():
        path = scratch / "samples" / name
        path.parent.mkdir(exist_ok=True)
        path.write_bytes(data)
        out = run(["gio", "info", "-a", "standard::content-type", str(path)], env=env)
        if f"application/x-wellory-{kind}" not in out.stdout:
            fault(f"{name} is not application/x-wellory-{kind}: {out.stdout}{out.stderr}")


def check_documents(root, version, scratch):
    doc = root / "usr/share/doc/wellory"
    copyright_text = (doc / "copyright").read_text()
    for needed in ("the Wellory developers", "License: Expat", "Permission is hereby granted"):
        if needed not in copyright_text:
            fault(f"copyright lacks {needed!r}")
    changelog = scratch / "changelog"
    changelog.write_text(check_gzip_n(doc / "changelog.gz"))
    parsed = run(["dpkg-parsechangelog", "-l", str(changelog), "--show-field", "Version"])
    if parsed.stdout.strip() != version:
        fault(f"changelog.gz: not a Debian changelog of {version}: {parsed.stdout}{parsed.stderr}")
    for program in ("wellory", "wellory-tool"):
        page = check_gzip_n(root / f"usr/share/man/man1/{program}.1.gz")
        if not page.startswith(".\\\"") or f'.TH {program.upper()} "1"' not in page:
            fault(f"{program}.1 is not a manual page of {program}")
    check_guide_files(doc, "usr/share/doc/wellory: ")


def guide_images():
    text = (SOURCE / "docs/user-guide.md").read_text()
    return sorted(set(re.findall(r"\]\((images/[^)]+\.png)\)", text)))


def check_guide_files(folder, where):
    for name in ["user-guide.md"] + guide_images():
        if not (folder / name).is_file():
            fault(f"{where}no {name}")


def check_deb(dist, version, release_date, scratch):
    deb = dist / f"wellory_{version}_amd64.deb"
    root = scratch / "root"
    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    check_control(deb, version)
    check_programs(root, version, scratch)
    check_desktop_files(root, version, release_date)
    check_mime_types(root, scratch)
    check_documents(root, version, scratch)
    out = run(["lintian", "--allow-root", "--fail-on", "error", str(deb)])
    if out.returncode:
        fault(f"lintian: {out.stdout}{out.stderr}")
    elif out.stdout:
        print(f"check-release: lintian's remarks (no errors):\n{out.stdout}", end="")


def pe_facts(exe):
    """The machine, the symbol count and the version resource of a PE file."""
    data = exe.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    machine, _, _, _, symbols = struct.unpack_from("<HHIII", data, pe + 4)
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls = struct.unpack_from("<II", data, fixed + 8) if fixed >= 0 else (0, 0)
    strings = {}
    for key in ("FileVersion", "ProductVersion"):
        at = data.find((key + "\0").encode("utf-16-le"))
        if at < 0:
            continue
        at += len(key) * 2 + 2
        at += (-at) % 4  # values start on a 32-bit boundary
        end = data.find(b"\0\0", at)
        end += (end - at) % 2
        strings[key] = data[at:end].decode("utf-16-le")
    return machine, symbols, (file_ms, file_ls), strings


def check_windows_zip(dist, version, name, machine, scratch):
    folder = f"wellory-{version}-{name}"
    path = dist / f"{folder}.zip"
    with zipfile.ZipFile(path) as archive:
        members = {m for m in archive.namelist() if not m.endswith("/")}
        if {m.split("/")[0] for m in members} != {folder}:
            fault(f"{path.name}: not one folder {folder}/")
        for doc in ("README.md", "LICENSE", "CHANGELOG.md", "docs/user-guide.md"):
            if f"{folder}/{doc}" not in members:
                fault(f"{path.name}: no {doc}")
            elif archive.read(f"{folder}/{doc}") != (SOURCE / doc).read_bytes():
                fault(f"{path.name}: {doc} differs from the repository's")
        for image in guide_images():
            if f"{folder}/docs/{image}" not in members:
                fault(f"{path.name}: no docs/{image}")
        exe = scratch / f"wellory-{name}.exe"
        exe.write_bytes(archive.read(f"{folder}/wellory.exe"))
    found_machine, symbols, fixed, strings = pe_facts(exe)
    major, minor, patch = (int(p) for p in version.split("."))
    if found_machine != machine:
        fault(f"{path.name}: wellory.exe is for machine {found_machine:#x}, not {machine:#x}")
    if symbols:
        fault(f"{path.name}: wellory.exe is not stripped")
    if fixed != ((major << 16) | minor, patch << 16):
        fault(f"{path.name}: wellory.exe's FILEVERSION is {fixed}")
    if strings != {"FileVersion": version, "ProductVersion": version}:
        fault(f"{path.name}: wellory.exe's version strings are {strings}")


def check_web_zip(dist, version):
    folder = f"wellory-{version}-web"
    path = dist / f"{folder}.zip"
    site = SOURCE / "build-web/site"
    with zipfile.ZipFile(path) as archive:
        members = {m for m in archive.namelist() if not m.endswith("/")}
    expected = {f"{folder}/{p.relative_to(site)}" for p in site.rglob("*") if p.is_file()}
    if members != expected or f"{folder}/index.html" not in members:
        fault(f"{path.name}: holds {sorted(members)}, not the page's files {sorted(expected)}")


def check_sums(dist, expected_files):
    out = run(["sha256sum", "-c", "SHA256SUMS"], cwd=dist)
    if out.returncode:
        fault(f"sha256sum -c: {out.stdout}{out.stderr}")
    listed = {line.split(maxsplit=1)[1].lstrip("*")
              for line in (dist / "SHA256SUMS").read_text().splitlines()}
    if listed != set(expected_files):
        fault(f"SHA256SUMS lists {sorted(listed)}, not {sorted(expected_files)}")


def main():
    dist, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    # Every program started here writes, if at all, into the scratch folder.
    for name, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "home/config"),
                         ("XDG_CACHE_HOME", "home/cache"), ("TMPDIR", "tmp")):
        (scratch / folder).mkdir(parents=True, exist_ok=True)
        os.environ[name] = str(scratch / folder)
    version = project_version()
    changelog_version, release_date = changelog_release()
    if changelog_version != version:
        fault(f"CHANGELOG.md's latest release is {changelog_version}, not {version}")
    files = [f"wellory_{version}_amd64.deb", f"wellory-{version}-win64.zip",
             f"wellory-{version}-win32.zip"]
    check_deb(dist, version, release_date, scratch)
    check_windows_zip(dist, version, "win64", 0x8664, scratch)
    check_windows_zip(dist, version, "win32", 0x14C, scratch)
    if (SOURCE / "scripts/build-web.sh").is_file():
        files.append(f"wellory-{version}-web.zip")
        check_web_zip(dist, version)
    check_sums(dist, files)
    if FAULTS:
        print(f"check-release: {len(FAULTS)} faults", file=sys.stderr)
        return 1
    print(f"check-release: {', '.join(files)} and SHA256SUMS are as they should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
