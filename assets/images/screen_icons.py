# SPDX-License-Identifier: GPL-3.0-or-later
"""The pictures of the screens above the tuner: the editor's string selection glow, the star
overlay pictures, the picker's stars and the tab bar's icons. Called by make_images.py; drawn
from the same pieces (cyan glow on the dark stage, deep-blue unlit parts)."""

import math

from make_images import CYAN, DEEP, glow, lin, rad, svg, write

UNLIT = "#2a4a66"  # an unlit control on the sheets


def star_points(cx, cy, outer, inner, turn=-90.0):
    out = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(turn + k * 36)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def pts(points):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in points)


def string_overlay():
    """A cyan glow standing over one string of the editor's string row (13 x 59)."""
    w, h = 13, 59
    defs = lin("beam", 0, 0, w, 0, [(0, CYAN, 0), (0.3, CYAN, 0.35), (0.5, "#e9fcff", 0.8),
                                    (0.7, CYAN, 0.35), (1, CYAN, 0)])
    # soft ends: the beam narrows in three steps at the top and the bottom
    body = "".join(f'<rect x="{k}" y="{k * 2}" width="{w - 2 * k}" height="{h - 4 * k}" rx="{w / 2 - k:.1f}" '
                   f'fill="url(#beam)" fill-opacity="0.5"/>' for k in (0, 1, 2))
    body += f'<rect x="{w / 2 - 0.75}" y="5" width="1.5" height="{h - 10}" rx="0.75" fill="#ffffff" fill-opacity="0.7"/>'
    return svg(w, h, body, defs)


def star_mark(lit):
    """The overlay's picture (80 x 80): a glowing star when starred, an empty one when not."""
    w = h = 80
    star = star_points(40, 42, 30, 12.5)
    if lit:
        defs = rad("core", 34, 32, 34, [(0, "#e9fcff", 1), (0.45, CYAN, 1), (1, DEEP, 1)])
        body = glow(star, CYAN, 2.0) + f'<polygon points="{pts(star)}" fill="url(#core)"/>'
    else:
        defs = ""
        body = (f'<polygon points="{pts(star)}" fill="{DEEP}" fill-opacity="0.25" stroke="{UNLIT}" '
                f'stroke-width="3" stroke-linejoin="round"/>'
                f'<line x1="16" y1="66" x2="64" y2="18" stroke="{CYAN}" stroke-width="3" '
                f'stroke-linecap="round" stroke-opacity="0.8"/>')
    return svg(w, h, body, defs)


def row_star(lit):
    """The picker's star button (24 x 24)."""
    w = h = 24
    star = star_points(12, 12.8, 10, 4.2)
    if lit:
        return svg(w, h, glow(star, CYAN, 0.6) + f'<polygon points="{pts(star)}" fill="{CYAN}"/>')
    return svg(w, h, f'<polygon points="{pts(star)}" fill="none" stroke="{UNLIT}" stroke-width="1.6" '
                     f'stroke-linejoin="round"/>')


def tab_icon(kind, colour):
    """A tab bar icon (30 x 30) in one colour: the lit cyan or the unlit blue."""
    w = h = 30
    if kind == "favorite":
        body = f'<polygon points="{pts(star_points(15, 16, 12.5, 5.3))}" fill="{colour}"/>'
    elif kind == "customize":
        # a pencil over a short line, writing to the lower left
        body = (f'<g transform="rotate(45 15 15)">'
                f'<rect x="12" y="1" width="6" height="4" rx="1" fill="{colour}"/>'
                f'<rect x="12" y="6" width="6" height="15" fill="{colour}"/>'
                f'<polygon points="12,22 18,22 15,28" fill="{colour}"/></g>'
                f'<line x1="3" y1="28" x2="13" y2="28" stroke="{colour}" stroke-width="2" stroke-linecap="round"/>')
    else:
        # a list: three bullets and three lines
        body = "".join(f'<circle cx="5" cy="{y}" r="2.3" fill="{colour}"/>'
                       f'<rect x="10" y="{y - 1.6}" width="17" height="3.2" rx="1.6" fill="{colour}"/>'
                       for y in (7, 15, 23))
    return svg(w, h, body)


def write_all():
    write("string_overlay@2x.svg", string_overlay())
    write("starmark.svg", star_mark(True))
    write("unstarmark.svg", star_mark(False))
    write("star-on.svg", row_star(True))
    write("star-off.svg", row_star(False))
    for kind in ("favorite", "customize", "preset"):
        write(f"tab-{kind}-on.svg", tab_icon(kind, CYAN))
        write(f"tab-{kind}-off.svg", tab_icon(kind, UNLIT))
