"""wellory.exe's picture on a dense display, under Wine on a private X server.

    python3 tests/window/win32_density_test.py LABEL BUILD_DIR

With Wine's display set to 192 dots per inch (200 %) and a virtual desktop
with room for it, the front end's own PixelScale case must find two device
pixels per frame pixel: a picture of 1040 by 1300 device pixels, the pointer
read back in frame pixels. The Wine prefix lives in BUILD_DIR/density and is
removed at the end."""

import fcntl
import os
import shutil
import subprocess
import sys

from harness import Desktop, fail, main


def run():
    label, build_dir = sys.argv[1:3]
    build_dir = os.path.abspath(build_dir)
    scratch = os.path.join(build_dir, "density")
    lock = open(os.path.join(build_dir, "density.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    shutil.rmtree(scratch, ignore_errors=True)
    with Desktop(scratch, screen="1700x1600", window_manager=False, key_repeat=None) as desktop:
        env = desktop.env
        env.update(WINEDEBUG="-all", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                   WELLORY_EXPECT_PIXEL_SCALE="2")
        for setting in ("WINEARCH", "WINESERVER", "WINELOADER"):
            env.pop(setting, None)

        def wine(*argv, timeout=120):
            result = subprocess.run(list(argv), env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=timeout)
            return result.stdout.decode("utf-8", "replace")

        try:
            wine("wineboot", "-i", timeout=180)
            wine("wineserver", "-w", timeout=60)
            wine("wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                 "/t", "REG_DWORD", "/d", "192", "/f")
            wine("wineserver", "-w", timeout=60)
            report = wine("wine", "explorer", "/desktop=dense,1600x1500",
                          os.path.join(build_dir, "wellory_win32_tests.exe"), "PixelScale",
                          "PresentingTheChangeShowsTheWholeFrame")
        finally:
            for flag in ("-k", "-w"):
                try:
                    wine("wineserver", flag, timeout=20)
                except subprocess.TimeoutExpired:
                    pass
            shutil.rmtree(env["WINEPREFIX"], ignore_errors=True)
    print("[win32-density %s] %s" % (label, " / ".join(
        line.strip() for line in report.splitlines() if "pixel scale" in line or "passed" in line)))
    if "pixel scale 2, picture 1040x1300 device pixels" not in report or \
            "presenting at pixel scale 2" not in report or "2 passed, 0 failed" not in report:
        print(report)
        fail("the picture at 192 dots per inch")


main(run)
