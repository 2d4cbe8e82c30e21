#!/usr/bin/env python3
"""Draws Wellory's icon and About picture and writes them into resources/.

The icon is a tube seen down its length, the way the game shows its levels:
a sixteen-sided near rim, a smaller far rim set a little higher, the spokes
between them and the yellow claw on the top segment. The About picture puts a
smaller tube beside the name in the same line style.

Needs python3 and ImageMagick's `convert`. The outputs are committed, so this
only has to run when the pictures change:
    python3 scripts/make-images.py
"""
import math
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

BLUE = "#2f5bff"
DIM_BLUE = "#1b3399"
YELLOW = "#ffe600"
BACK = "#04041a"


def ring(cx, cy, radius, count=16, phase=0.0):
    pts = []
    for k in range(count):
        a = phase + 2.0 * math.pi * k / count
        pts.append((cx + radius * math.cos(a), cy - radius * math.sin(a)))
    return pts


def fmt(points):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in points)


def tube(cx, cy, r_near, r_far, lift, width):
    """SVG elements of a circular tube seen from its open end."""
    phase = math.pi / 2 - math.pi / 16  # a segment centred at the top
    near = ring(cx, cy, r_near, phase=phase)
    far = ring(cx, cy - lift, r_far, phase=phase)
    parts = []
    for (x1, y1), (x2, y2) in zip(near, far):
        parts.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
                     f'stroke="{DIM_BLUE}" stroke-width="{width * 0.8:.2f}" stroke-linecap="round"/>')
    parts.append(f'<polygon points="{fmt(far)}" fill="none" stroke="{DIM_BLUE}" '
                 f'stroke-width="{width * 0.8:.2f}" stroke-linejoin="round"/>')
    parts.append(f'<polygon points="{fmt(near)}" fill="none" stroke="{BLUE}" '
                 f'stroke-width="{width:.2f}" stroke-linejoin="round"/>')
    # The claw straddles the top segment of the near rim (points 0 and 1).
    (ax, ay), (bx, by) = near[0], near[1]
    mx, my = (ax + bx) / 2, (ay + by) / 2
    dx, dy = mx - cx, my - cy
    n = math.hypot(dx, dy)
    ox, oy = dx / n * r_near * 0.16, dy / n * r_near * 0.16
    claw = [(ax, ay), (mx + ox, my + oy), (bx, by), (mx - ox * 0.3, my - oy * 0.3)]
    parts.append(f'<polygon points="{fmt(claw)}" fill="none" stroke="{YELLOW}" '
                 f'stroke-width="{width:.2f}" stroke-linejoin="round"/>')
    return parts


def icon_svg():
    body = [f'<rect x="2" y="2" width="252" height="252" rx="40" fill="{BACK}"/>']
    body += tube(128, 140, 104, 30, 34, 9)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            'viewBox="0 0 256 256">\n' + "\n".join(body) + "\n</svg>\n")


# Stroke letters on a 4 x 6 grid, y downward.
LETTERS = {
    "W": [[(0, 0), (1, 6), (2, 2), (3, 6), (4, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "R": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3), (4, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
}


def about_svg():
    w, h = 242, 64
    body = [f'<rect width="{w}" height="{h}" fill="#000000"/>']
    body += tube(32, 34, 26, 8, 8, 2.6)
    x0, y0, ux, uy, advance = 68, 14, 4.5, 6, 24
    for i, ch in enumerate("WELLORY"):
        for stroke in LETTERS[ch]:
            pts = [(x0 + i * advance + x * ux, y0 + y * uy) for x, y in stroke]
            body.append(f'<polyline points="{fmt(pts)}" fill="none" stroke="{YELLOW}" '
                        f'stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n' + "\n".join(body) + "\n</svg>\n")


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def main():
    icon = os.path.join(RES, "wellory.svg")
    with open(icon, "w") as f:
        f.write(icon_svg())
    sizes = [16, 24, 32, 48, 64, 128, 256]
    pngs = []
    for s in sizes:
        out = os.path.join(RES, f"wellory-{s}.png")
        convert("-background", "none", "-density", str(max(72, 72 * s * 2 // 256)), icon,
                "-resize", f"{s}x{s}", "-depth", "8", "-strip", out)
        pngs.append(out)
    # Windows icon: the sizes a desktop asks for.
    convert(*[p for p, s in zip(pngs, sizes) if s in (16, 24, 32, 48, 256)],
            os.path.join(RES, "wellory.ico"))

    with tempfile.TemporaryDirectory() as tmp:
        about = os.path.join(tmp, "about.svg")
        with open(about, "w") as f:
            f.write(about_svg())
        png = os.path.join(RES, "wellory-about.png")
        convert("-background", "black", "-density", "144", about, "-resize", "242x64!",
                "-depth", "8", "-strip", png)
        # The Windows picture control shows a bitmap at its own size: 83 x 22
        # dialog units of an 8-point dialog font, less the sunken edge.
        convert(png, "-resize", "121x32!", "-type", "TrueColor", "BMP3:" +
                os.path.join(RES, "wellory-about.bmp"))


if __name__ == "__main__":
    main()
