#!/usr/bin/env python3
"""Checks the release files that scripts/release.sh wrote into DIST: the
Debian package unpacked into a scratch root (its files, its programs, the
validators and lintian), the Windows and web zips, and SHA256SUMS.

Usage: check_release.py DIST SCRATCH
"""
import calendar
import gzip
import os
import re
import shutil
import tarfile
import time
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


def commit_time():
    out = run(["git", "-C", str(SOURCE), "log", "-1", "--format=%ct"]).stdout
    return int(os.environ.get("SOURCE_DATE_EPOCH", out.strip() or "0"))


def changelog_summary(version):
    """The plain paragraph below the release's heading in CHANGELOG.md."""
    text = (SOURCE / "CHANGELOG.md").read_text()
    found = re.search(rf"^## \[{re.escape(version)}\][^\n]*\n\n((?:[^#\n][^\n]*\n)+)", text, re.M)
    return found.group(1).replace("`", "") if found else ""


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def no_display_env():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def check_gzip_n(path):
    """gzip -n: no file name and a zero time stamp in the header. Gives the text."""
    head = path.read_bytes()[:8]
    if head[3] & 0x08 or head[4:8] != b"\0\0\0\0":
        fault(f"{path.name}: compressed with a name or time stamp (not gzip -n)")
    return gzip.decompress(path.read_bytes()).decode(errors="replace")


def check_stripped(binary):
    sections = run(["readelf", "-S", "--wide", str(binary)]).stdout
    if ".symtab" in sections or ".debug_info" in sections:
        fault(f"{binary.name}: not stripped")


def version_cmake(name):
    """A value set in cmake/version.cmake, with ${...} of earlier ones filled in."""
    text = (SOURCE / "cmake/version.cmake").read_text()
    values = dict(re.findall(r'^set\((WELLORY_[A-Z_]+) "(.*)"\)$', text, re.M))
    return re.sub(r"\$\{(\w+)\}", lambda m: values.get(m.group(1), ""), values[name])


def maintainer():
    address = version_cmake("WELLORY_MAINTAINER_ADDRESS")
    return version_cmake("WELLORY_MAINTAINER") + (f" <{address}>" if address else "")


def check_control(deb, version):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Maintainer", "Depends", "Section"):
        fields[name] = run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()
    if (fields["Package"], fields["Version"], fields["Architecture"]) != ("wellory", version,
                                                                         "amd64"):
        fault(f"control fields {fields}")
    # One place names the maintainer; a made-up address is worse than none.
    if fields["Maintainer"] != maintainer() or "example." in fields["Maintainer"]:
        fault(f"Maintainer is {fields['Maintainer']!r}, not {maintainer()!r} of cmake/version.cmake")
    if fields["Section"] not in ("games", "utils"):
        fault(f"Section is {fields['Section']!r}, not games or utils")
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
    # Named after the AppStream component, as the launchable names it.
    desktop = share / "applications/org.wellory.Wellory.desktop"
    out = run(["desktop-file-validate", str(desktop)])
    if out.returncode:
        fault(f"desktop-file-validate: {out.stdout}{out.stderr}")
    lines = desktop.read_text().splitlines()
    main_categories = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game",
                       "Graphics", "Network", "Office", "Science", "Settings", "System",
                       "Utility"}
    categories = next((l.split("=", 1)[1] for l in lines if l.startswith("Categories=")), "")
    if len(main_categories & set(categories.split(";"))) != 1:
        fault(f"desktop entry: not one main category in {categories!r}")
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
    component = ET.parse(metainfo).getroot()
    release = component.find("releases/release")
    if release is None or release.get("version") != version or release.get("date") != release_date:
        fault(f"metainfo release is not {version} of {release_date}")
    elif "".join(release.itertext()).split() != changelog_summary(version).split():
        fault("metainfo release description is not CHANGELOG.md's paragraph of the release")
    if component.findtext("launchable") != component.findtext("id") + ".desktop":
        fault(f"metainfo launchable {component.findtext('launchable')!r} is not named after the id")
    if component.findtext("developer_name") != version_cmake("WELLORY_COPYRIGHT_HOLDER"):
        fault("metainfo developer is not the copyright holder of cmake/version.cmake")
    urls = {u.get("type"): u.text for u in component.findall("url")}
    for kind in ("homepage", "bugtracker"):
        if urls.get(kind, "") != version_cmake(f"WELLORY_{kind.upper()}"):
            fault(f"metainfo {kind} URL {urls.get(kind)!r} is not cmake/version.cmake's")
    shots = component.findall("screenshots/screenshot/image")
    if bool(shots) != bool(version_cmake("WELLORY_SCREENSHOT_BASE_URL")):
        fault("metainfo screenshots do not follow WELLORY_SCREENSHOT_BASE_URL")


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


def dep5_paragraphs(text):
    """The paragraphs of a machine-readable copyright file as field dicts."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line[1:]
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def plain(text):
    return " ".join(w for w in text.split() if w != ".")


def check_copyright(text):
    """DEP-5, with every library compiled or linked into a program and its notice."""
    paragraphs = dep5_paragraphs(text)
    if not paragraphs[0].get("Format", "").startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        fault("copyright: no DEP-5 Format header")
    files = {p.get("Files"): p for p in paragraphs[1:]}
    if "*" not in files or not files["*"].get("License", "").startswith("Expat"):
        fault("copyright: Files: * is not under the Expat licence")
    for notice in sorted((SOURCE / "third-party").glob("*.txt")):
        paragraph = files.get(f"third-party/{notice.name}")
        if paragraph is None or not paragraph.get("Copyright") or not paragraph.get("License"):
            fault(f"copyright: no Files paragraph with Copyright and License for {notice.name}")
            continue
        # The licence's words, given here or (for Expat) in Files: *, are the notice's.
        own = paragraph["License"].partition("\n")[2] or files["*"]["License"].partition("\n")[2]
        words = plain(own)
        if "Permission is hereby granted" in words:
            words = words[words.index("Permission is hereby granted"):]
        if words not in plain(notice.read_text()):
            fault(f"copyright: the licence of {notice.name} differs from third-party/{notice.name}")


def check_documents(root, version, scratch):
    doc = root / "usr/share/doc/wellory"
    copyright_text = (doc / "copyright").read_text()
    if copyright_text != (SOURCE / "debian/copyright").read_text():
        fault("usr/share/doc/wellory/copyright is not debian/copyright")
    check_copyright(copyright_text)
    changelog = scratch / "changelog"
    changelog.write_text(check_gzip_n(doc / "changelog.gz"))
    parsed = run(["dpkg-parsechangelog", "-l", str(changelog), "--show-field", "Version"])
    if parsed.stdout.strip() != version:
        fault(f"changelog.gz: not a Debian changelog of {version}: {parsed.stdout}{parsed.stderr}")
    if "`" in changelog.read_text():
        fault("changelog.gz: Markdown code quotes left in the text")
    # debian/changelog and debian/control follow CHANGELOG.md and cmake/version.cmake.
    fresh = scratch / "debian-fresh"
    made = run(["bash", str(SOURCE / "scripts/update-debian-changelog.sh"), str(fresh)])
    for name in ("changelog", "control"):
        if made.returncode or (fresh / name).read_text() != (SOURCE / "debian" / name).read_text():
            fault(f"debian/{name} is behind: run scripts/update-debian-changelog.sh {made.stderr}")
    check_man_pages(root, scratch)
    # The pages are compressed as Debian's documents of 4 KiB or more are; the
    # pictures are not.
    for page in user_pages():
        packed, bare = doc / f"{page}.md.gz", doc / f"{page}.md"
        small = bare.is_file() and bare.stat().st_size < 4096
        text = gzip.decompress(packed.read_bytes()) if packed.is_file() else \
            bare.read_bytes() if small else None
        if text != (SOURCE / f"docs/{page}.md").read_bytes():
            fault(f"usr/share/doc/wellory: no {page}.md.gz of docs/{page}.md")
    for image in guide_images():
        if not (doc / image).is_file():
            fault(f"usr/share/doc/wellory: no {image}")


def help_options(program, env):
    """Every long option and verb named in a program's --help (and its verbs')."""
    out = run([program, "--help"], env=env, stdin=subprocess.DEVNULL).stdout
    words = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", out))
    verbs = re.findall(r"^  ([a-z][a-z0-9-]*)  ", out.split("Subcommands:")[-1], re.M) \
        if "Subcommands:" in out else []
    for verb in verbs:
        words.add(verb)
        sub = run([program, verb, "--help"], env=env, stdin=subprocess.DEVNULL).stdout
        words |= set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", sub))
    return words - {"--help-all"} if program.endswith("wellory-tool") else words


def check_man_pages(root, scratch):
    env = no_display_env()
    for program in ("wellory", "wellory-tool"):
        path = root / f"usr/share/man/man1/{program}.1.gz"
        page = check_gzip_n(path)
        if f'.TH {program.upper()} 1' not in page.replace('"', ""):
            fault(f"{program}.1 is not a manual page of {program}")
        if "help2man" in page:
            fault(f"{program}.1 is help2man's output, not a written page")
        out = run(["man", "--warnings", "-E", "UTF-8", "-l", str(path)],
                  env=dict(env, MANWIDTH="80"))
        if out.returncode or out.stderr.strip():
            fault(f"man --warnings {program}.1: {out.stderr}")
        text = re.sub(r".\x08", "", out.stdout).replace("\u2010", "-").replace("\u2212", "-")
        for section in ("EXIT STATUS", "SEE ALSO", "EXAMPLES" if program == "wellory-tool"
                        else "FILES"):
            if section not in text:
                fault(f"{program}.1 has no {section} section")
        # Every option and verb the program names in its help has its place in the page.
        for word in sorted(help_options(str(root / "usr/bin" / program), env)):
            if not re.search(rf"(?<![\w-]){re.escape(word)}(?![\w-])", text):
                fault(f"{program}.1 does not describe {word}")


def guide_images():
    text = (SOURCE / "docs/user-guide.md").read_text()
    return sorted(set(re.findall(r"\]\((images/[^)]+\.png)\)", text)))


# lintian's info tags that are accepted, each with its reason.
ACCEPTED_LINTIAN_INFO = {
    # CLI11's and Qt's own help texts ("[Option] or more", "MOr"), not words of ours.
    "spelling-error-in-binary": "text of the libraries compiled in",
}


def check_lintian(deb):
    out = run(["lintian", "--allow-root", "-EvIL", "+pedantic", str(deb)])
    for line in out.stdout.splitlines():
        kind, _, rest = line.partition(": ")
        tag = rest.split()[1] if len(rest.split()) > 1 else ""
        if kind in ("E", "W", "P") or (kind == "I" and tag not in ACCEPTED_LINTIAN_INFO):
            fault(f"lintian: {line}")
        elif kind in ("I", "O"):
            print(f"check-release: lintian, accepted: {line}")
    if out.returncode not in (0, 2) or "E:" in out.stderr:
        fault(f"lintian failed: {out.stderr}")


def check_hardening(root):
    for program in ("wellory", "wellory-tool"):
        binary = root / "usr/bin" / program
        # Debian 12's dpkg-buildflags has no control-flow protection to give.
        out = run(["hardening-check", "--nocfprotection", str(binary)])
        if out.returncode:
            fault(f"hardening-check {program}: {out.stdout}{out.stderr}")
        if ".comment" in run(["readelf", "-S", "--wide", str(binary)]).stdout:
            fault(f"{program}: keeps the .comment section")


def check_deb(dist, version, release_date, scratch):
    deb = dist / f"wellory_{version}_amd64.deb"
    root = scratch / "root"
    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    check_control(deb, version)
    check_programs(root, version, scratch)
    check_hardening(root)
    check_desktop_files(root, version, release_date)
    check_mime_types(root, scratch)
    check_documents(root, version, scratch)
    check_lintian(deb)


def pe_headers(exe):
    """objdump's account of a PE file's headers: the file format, each field."""
    out = run(["objdump", "-p", str(exe)], env=dict(os.environ, TZ="UTC")).stdout
    fields = dict(re.findall(r"^(\S+)\t+([^\t\n]+)", out, re.M))
    fields["format"] = re.search(r"file format (\S+)", out).group(1)
    fields["flags"] = out
    fields["symbols"] = "no symbols" not in run(["objdump", "-t", str(exe)]).stdout
    return fields


def version_strings(data):
    """The StringFileInfo values of a version resource, found by their keys."""
    strings = {}
    for key in ("FileVersion", "ProductVersion", "LegalCopyright"):
        at = data.find((key + "\0").encode("utf-16-le"))
        if at < 0:
            continue
        at += len(key) * 2 + 2
        at += (-at) % 4  # values start on a 32-bit boundary
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        strings[key] = data[at:end].decode("utf-16-le")
    return strings


def windows_notices():
    """The notices cmake/packaging.cmake puts into the Windows zips."""
    text = (SOURCE / "cmake/packaging.cmake").read_text()
    block = re.search(r"set\(WELLORY_WINDOWS_NOTICES([^)]*)\)", text).group(1)
    return re.findall(r"third-party/([\w-]+)\.txt", block)


def user_pages():
    """The pages for users that cmake/packaging.cmake installs: docs/NAME.md."""
    text = (SOURCE / "cmake/packaging.cmake").read_text()
    block = re.search(r"set\(WELLORY_GUIDE ([^)]*)\)", text).group(1)
    return re.findall(r"docs/([\w-]+)\.md", block)


WINDOWS_TEXTS = {"README.txt": "README.md", "LICENSE.txt": "LICENSE",
                 "CHANGELOG.txt": "CHANGELOG.md"}
WINDOWS_TEXTS.update({f"docs/{page}.txt": f"docs/{page}.md" for page in user_pages()})


def check_windows_zip(dist, version, name, pe_format, scratch):
    folder = f"wellory-{version}-{name}"
    path = dist / f"{folder}.zip"
    with zipfile.ZipFile(path) as archive:
        members = {m for m in archive.namelist() if not m.endswith("/")}
        if {m.split("/")[0] for m in members} != {folder}:
            fault(f"{path.name}: not one folder {folder}/")
        # Text files with CRLF lines and names that Windows opens with a double click.
        for inside, source in WINDOWS_TEXTS.items():
            wanted = (SOURCE / source).read_bytes().replace(b"\n", b"\r\n")
            if f"{folder}/{inside}" not in members:
                fault(f"{path.name}: no {inside}")
            elif archive.read(f"{folder}/{inside}") != wanted:
                fault(f"{path.name}: {inside} is not {source} with CRLF lines")
        notices = archive.read(f"{folder}/THIRD-PARTY-NOTICES.txt").decode() \
            if f"{folder}/THIRD-PARTY-NOTICES.txt" in members else ""
        for library in windows_notices():
            text = (SOURCE / f"third-party/{library}.txt").read_text().replace("\n", "\r\n")
            if text not in notices:
                fault(f"{path.name}: THIRD-PARTY-NOTICES.txt lacks {library}")
        for image in guide_images():
            if f"{folder}/docs/{image}" not in members:
                fault(f"{path.name}: no docs/{image}")
        exe = scratch / f"wellory-{name}.exe"
        exe.write_bytes(archive.read(f"{folder}/wellory.exe"))
    headers = pe_headers(exe)
    if headers["format"] != pe_format:
        fault(f"{path.name}: wellory.exe is {headers['format']}, not {pe_format}")
    if headers["symbols"]:
        fault(f"{path.name}: wellory.exe is not stripped")
    # No link time; strip writes SOURCE_DATE_EPOCH, the commit's time.
    stamp = calendar.timegm(time.strptime(headers["Time/Date"].strip(), "%a %b %d %H:%M:%S %Y"))
    if stamp not in (0, commit_time()):
        fault(f"{path.name}: wellory.exe has the time {headers['Time/Date']}, not the commit's")
    for flag in ("DYNAMIC_BASE", "NX_COMPAT"):
        if flag not in headers["flags"]:
            fault(f"{path.name}: wellory.exe lacks {flag}")
    strings = version_strings(exe.read_bytes())
    holder = version_cmake("WELLORY_COPYRIGHT_HOLDER")
    if strings.get("FileVersion") != version or strings.get("ProductVersion") != version:
        fault(f"{path.name}: wellory.exe's version strings are {strings}")
    if holder not in strings.get("LegalCopyright", ""):
        fault(f"{path.name}: wellory.exe's LegalCopyright is {strings.get('LegalCopyright')!r}")
    # The stack protector is seen in the unstripped build the zip was made from.
    built = SOURCE / f"build-{name}/src/platform/win32/wellory.exe"
    if built.is_file() and "__stack_chk_fail" not in run(["strings", str(built)]).stdout:
        fault(f"build-{name}: wellory.exe has no stack protector")


WEB_DOCUMENTS = ("README.md", "LICENSE", "CHANGELOG.md", "VERSION", "THIRD-PARTY-NOTICES.txt")


def check_web_zip(dist, version):
    folder = f"wellory-{version}-web"
    path = dist / f"{folder}.zip"
    site = SOURCE / "build-web/site"
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        members = {i.filename for i in infos if not i.filename.endswith("/")}
        if archive.read(f"{folder}/VERSION").decode() != f"{version}\n":
            fault(f"{path.name}: VERSION is not {version}")
    expected = {f"{folder}/{p.relative_to(site)}" for p in site.rglob("*") if p.is_file()}
    expected |= {f"{folder}/{doc}" for doc in WEB_DOCUMENTS}
    if members != expected or f"{folder}/index.html" not in members:
        fault(f"{path.name}: holds {sorted(members)}, not the page's files {sorted(expected)}")
    for info in infos:
        mode = info.external_attr >> 16 & 0o777
        if mode != (0o755 if info.filename.endswith("/") else 0o644):
            fault(f"{path.name}: {info.filename} has mode {mode:o}")


def check_source(dist, version):
    """The tarball is the commit as git archive gives it, with the Debian packaging."""
    path = dist / f"wellory-{version}.tar.gz"
    check_gzip_n(path)
    with tarfile.open(path) as archive:
        names = {m.name for m in archive.getmembers() if m.isfile()}
    tracked = run(["git", "-C", str(SOURCE), "ls-tree", "-r", "--name-only", "HEAD"]).stdout
    wanted = {f"wellory-{version}/{n}" for n in tracked.split("\n") if n}
    if names != wanted:
        fault(f"{path.name}: not the commit's files: {sorted(names ^ wanted)[:5]}")
    for needed in ("debian/control", "debian/rules", "debian/copyright", "debian/changelog"):
        if f"wellory-{version}/{needed}" not in names:
            fault(f"{path.name}: no {needed}")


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
    files = [f"wellory-{version}.tar.gz", f"wellory_{version}_amd64.deb",
             f"wellory-{version}-win64.zip", f"wellory-{version}-win32.zip"]
    check_source(dist, version)
    check_deb(dist, version, release_date, scratch)
    check_windows_zip(dist, version, "win64", "pei-x86-64", scratch)
    check_windows_zip(dist, version, "win32", "pei-i386", scratch)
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
