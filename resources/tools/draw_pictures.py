#!/usr/bin/env python3
"""Draws the program's XPM pictures into resources/ and the toolkit's glyphs into toolkit/resources/.

Run from the repository root or anywhere else: python3 resources/tools/draw_pictures.py
Every picture uses only the 16-colour palette below, plus None (transparent).
The output is deterministic, so re-running it on unchanged code changes nothing.
"""

import math
from pathlib import Path

OUT_DIR = Path(__file__).resolve().parent.parent
TOOLKIT_DIR = OUT_DIR.parent / "toolkit" / "resources"
TOOLKIT_GLYPHS = {"ok_glyph", "ok_glyph_disabled", "arrow_up", "arrow_down"}

# One character per colour, shared by all pictures.
PALETTE = {
    ".": "None",
    "k": "#000000",  # black
    "m": "#800000",  # maroon
    "G": "#008000",  # green
    "o": "#808000",  # olive
    "n": "#000080",  # navy
    "p": "#800080",  # purple
    "t": "#008080",  # teal
    "s": "#C0C0C0",  # silver
    "g": "#808080",  # grey
    "r": "#FF0000",  # red
    "l": "#00FF00",  # lime
    "y": "#FFFF00",  # yellow
    "b": "#0000FF",  # blue
    "f": "#FF00FF",  # fuchsia
    "a": "#00FFFF",  # aqua
    "w": "#FFFFFF",  # white
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def paint(self, c, inside):
        """Sets every pixel whose centre (x, y) satisfies inside(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x, y):
                    self.rows[y][x] = c

    def ellipse(self, c, left, top, right, bottom):
        """Fills the ellipse that touches columns left..right and rows top..bottom."""
        cx, cy = (left + right) / 2, (top + bottom) / 2
        rx, ry = (right - left + 1) / 2, (bottom - top + 1) / 2
        self.paint(c, lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0)

    def rounded_panel(self, frame, fill, left, top, right, bottom, border, radius):
        """A filled rectangle with a frame `border` pixels wide and corners of `radius`."""

        def inside_rounded(x, y, l, t, r, b, rad):
            if not (l <= x <= r and t <= y <= b):
                return False
            # Distance from the pixel centre to the nearest corner's circle centre.
            ccx = min(max(x, l + rad - 0.5), r - rad + 0.5)
            ccy = min(max(y, t + rad - 0.5), b - rad + 0.5)
            return (x - ccx) ** 2 + (y - ccy) ** 2 <= rad * rad

        self.paint(frame, lambda x, y: inside_rounded(x, y, left, top, right, bottom, radius))
        inner = max(radius - border, 0.5)
        self.paint(fill, lambda x, y: inside_rounded(
            x, y, left + border, top + border, right - border, bottom - border, inner))

    def thick_line(self, c, points, half_width):
        """A polyline whose pixels lie within half_width of it."""

        def near(x, y):
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                dx, dy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
                if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half_width:
                    return True
            return False

        self.paint(c, near)

    def border(self, c):
        for x in range(self.width):
            self.set(x, 0, c)
            self.set(x, self.height - 1, c)
        for y in range(self.height):
            self.set(0, y, c)
            self.set(self.width - 1, y, c)

    def flipped_vertically(self):
        out = Canvas(self.width, self.height, ".")
        out.rows = [list(row) for row in reversed(self.rows)]
        return out

    def xpm(self, name):
        used = sorted({c for row in self.rows for c in row}, key=list(PALETTE).index)
        lines = [f'"{self.width} {self.height} {len(used)} 1",']
        lines += [f'"{c} c {PALETTE[c]}",' for c in used]
        lines += [f'"{"".join(row)}",' for row in self.rows]
        lines[-1] = lines[-1].rstrip(",")
        return "/* XPM */\nstatic const char *const " + name + "[] = {\n" + "\n".join(lines) + "\n};\n"


def program_icon(left_disc, right_disc):
    """Black round-cornered panel in a blue frame, two lamps side by side."""
    icon = Canvas(32, 32, ".")
    icon.rounded_panel("b", "k", 0, 4, 31, 26, border=2, radius=4)
    icon.ellipse(left_disc, 3, 10, 14, 20)
    icon.ellipse(right_disc, 16, 10, 27, 20)
    return icon


def about_face():
    """A smiling face above a strip of four lit lamps, on a grey ground."""
    pic = Canvas(64, 64, "g")
    # Face: black rim, yellow disc, black eyes, a thick smile.
    pic.ellipse("k", 14, 1, 49, 36)
    pic.ellipse("y", 16, 3, 47, 34)
    pic.ellipse("k", 23, 9, 28, 18)
    pic.ellipse("k", 35, 9, 40, 18)
    smile = [(31.5 + 11 * math.cos(math.radians(a)), 19 + 9 * math.sin(math.radians(a)))
             for a in range(20, 161, 10)]
    pic.thick_line("k", smile, 1.6)
    # Lamp strip.
    pic.rounded_panel("b", "k", 2, 40, 61, 61, border=3, radius=6)
    for left in (7, 20, 33, 46):
        pic.ellipse("r", left, 45, left + 10, 55)
    return pic


def sphere_frame(phase):
    """A checked sphere on a grey tile; `phase` turns the checks about the sphere's axis."""
    pic = Canvas(32, 32, "g")
    cx, cy, radius = 15.5, 15.5, 13.2
    band = math.pi / 6  # twelve checks round the equator, six from pole to pole
    tilt = math.radians(25)  # the north pole leans towards the viewer
    for y in range(32):
        for x in range(32):
            nx, ny = (x - cx) / radius, (y - cy) / radius
            rr = nx * nx + ny * ny
            if rr > 1.0:
                continue
            nz = math.sqrt(1.0 - rr)
            # Into the sphere's own frame: undo the tilt about the horizontal axis.
            sy = ny * math.cos(tilt) - nz * math.sin(tilt)
            sz = ny * math.sin(tilt) + nz * math.cos(tilt)
            longitude = math.atan2(nx, sz) + phase
            latitude = math.asin(max(-1.0, min(1.0, sy)))
            if abs(latitude) > 2 * band:
                check = 1  # solid caps: checks this close to a pole are too small to see
            else:
                check = (math.floor(longitude / band) + math.floor(latitude / band)) % 2
            # Light from the upper left; the shaded limb falls into navy.
            lit = -0.45 * nx - 0.45 * ny + 0.77 * nz
            if lit < 0.05:
                pic.set(x, y, "n")
            else:
                pic.set(x, y, "b" if check else "o")
    pic.border("r")
    return pic


CHECK_STROKE = [(2.5, 9.0), (6.5, 13.0), (14.0, 4.0)]


def ok_glyph():
    pic = Canvas(18, 18, "o")
    pic.thick_line("G", CHECK_STROKE, 1.5)
    return pic


def ok_glyph_disabled():
    """The check embossed: a white copy one pixel down-right, the grey check on top."""
    pic = Canvas(18, 18, "o")
    pic.thick_line("w", [(x + 1, y + 1) for x, y in CHECK_STROKE], 1.5)
    pic.thick_line("g", CHECK_STROKE, 1.5)
    return pic


def arrow_up():
    pic = Canvas(9, 6, "o")
    for row, half in ((1, 0), (2, 1), (3, 2), (4, 3)):
        for x in range(4 - half, 5 + half):
            pic.set(x, row, "k")
    return pic


def main():
    pictures = {
        "program_icon": program_icon("r", "l"),
        "program_icon_swapped": program_icon("l", "r"),
        "about_face": about_face(),
        "sphere_frame1": sphere_frame(0.0),
        "sphere_frame2": sphere_frame(math.pi / 12),
        "ok_glyph": ok_glyph(),
        "ok_glyph_disabled": ok_glyph_disabled(),
        "arrow_up": arrow_up(),
        "arrow_down": arrow_up().flipped_vertically(),
    }
    for name, pic in pictures.items():
        folder = TOOLKIT_DIR if name in TOOLKIT_GLYPHS else OUT_DIR
        (folder / f"{name}.xpm").write_text(pic.xpm(name))


if __name__ == "__main__":
    main()
