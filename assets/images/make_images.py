#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the tuner screen's SVG sources into this folder.

Every picture is drawn here from a few shared pieces (segment letters, glows, metals and
wood grain) so the set keeps one look: a dark stage panel, a cyan glow, light falling from
the upper left. Each SVG's width and height are the frame it is shown in, in points.
Run it after changing the art and commit the SVGs with it:  python3 make_images.py
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

CYAN = "#00c1ff"
DEEP = "#1b6f9f"  # unlit segment text: 0.106, 0.435, 0.623
COLOURS = {  # in tune, near, off
    "g": ("#35f57a", "#c9ffd9", "#0f8f3c"),
    "y": ("#ffd22e", "#fff3c0", "#b08400"),
    "r": ("#ff3b30", "#ffc4be", "#a4150d"),
}
GHOST = ("#4d4d4d", 0.3)


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def pts(points):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in points)


def poly(points, fill, extra=""):
    return f'<polygon points="{pts(points)}" fill="{fill}" {extra}/>'


def glow(points, colour, width=3.0, strength=1.0):
    """A soft halo around a shape: wide translucent rounded strokes, widest first."""
    out = []
    for k, op in ((5.0, 0.05), (3.8, 0.08), (2.6, 0.12), (1.5, 0.2), (0.7, 0.3)):
        out.append(f'<polygon points="{pts(points)}" fill="{colour}" fill-opacity="{op * strength:.3f}" '
                   f'stroke="{colour}" stroke-opacity="{op * strength:.3f}" '
                   f'stroke-width="{width * k:.2f}" stroke-linejoin="round"/>')
    return "".join(out)


def lin(id_, x1, y1, x2, y2, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{id_}" gradientUnits="userSpaceOnUse" '
            f'x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')


def rad(id_, cx, cy, r, stops, squash=1.0):
    """A radial gradient; squash < 1 flattens it vertically into an ellipse."""
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    shape = ""
    if squash != 1.0:
        shape = f' gradientTransform="translate(0 {cy * (1 - squash):.3f}) scale(1 {squash})"'
    return (f'<radialGradient id="{id_}" gradientUnits="userSpaceOnUse" '
            f'cx="{cx}" cy="{cy}" r="{r}"{shape}>{s}</radialGradient>')


# ---------------------------------------------------------------- seven segments

SEGMENTS = {  # which of a..g are lit
    "c": "adef", "d": "bcdeg", "e": "adefg", "f": "aefg", "g": "acdef", "a": "abcefg",
    "b": "cdefg", "-": "g", "8": "abcdefg",
    "0": "abcdef", "1": "bc", "2": "abdeg", "5": "acdfg",
}


def segment_shapes(x, y, w, h, t, gap, slant):
    """Hexagonal segments of a digit box at (x, y), w x h, thickness t, leaning right."""
    lean = math.tan(math.radians(slant))

    def sk(px, py):  # lean about the box's vertical centre
        return (px + (y + h / 2 - py) * lean, py)

    def hseg(x0, x1, yy):
        return [sk(*p) for p in ((x0, yy), (x0 + t / 2, yy - t / 2), (x1 - t / 2, yy - t / 2),
                                 (x1, yy), (x1 - t / 2, yy + t / 2), (x0 + t / 2, yy + t / 2))]

    def vseg(xx, y0, y1):
        return [sk(*p) for p in ((xx, y0), (xx + t / 2, y0 + t / 2), (xx + t / 2, y1 - t / 2),
                                 (xx, y1), (xx - t / 2, y1 - t / 2), (xx - t / 2, y0 + t / 2))]

    left, right, top, mid, bot = x + t / 2, x + w - t / 2, y + t / 2, y + h / 2, y + h - t / 2
    return {
        "a": hseg(left + gap, right - gap, top),
        "g": hseg(left + gap, right - gap, mid),
        "d": hseg(left + gap, right - gap, bot),
        "f": vseg(left, top + gap, mid - gap),
        "b": vseg(right, top + gap, mid - gap),
        "e": vseg(left, mid + gap, bot - gap),
        "c": vseg(right, mid + gap, bot - gap),
    }


def segment_glyph(char, box, colour, core, ghost=True, glow_width=3.0, uid="s"):
    """A lit segment character: grey ghost segments, lit segments with halo and a bright core."""
    shapes = segment_shapes(*box)
    lit = SEGMENTS[char]
    x, y, w, h = box[:4]
    # the light the lit segments throw on the panel around them
    cx, cy = x + w / 2, y + h / 2
    reach = min(cx, y + h / 2) - 1  # stays inside the picture, so no edge shows
    halo = rad(uid + "halo", cx, cy, reach, [(0, colour, 0.24), (0.6, colour, 0.08), (1, colour, 0)])
    body = [f'<rect x="{cx - reach:.1f}" y="{cy - reach:.1f}" width="{2 * reach:.1f}" '
            f'height="{2 * reach:.1f}" fill="url(#{uid}halo)"/>']
    if ghost:
        for name, shape in shapes.items():
            if name not in lit:
                body.append(poly(shape, GHOST[0], f'fill-opacity="{GHOST[1]}"'))
    for name in lit:
        body.append(glow(shapes[name], colour, glow_width))
    defs = halo + lin(uid, x, y, x + w * 0.6, y + h, [(0, core, 1), (0.45, colour, 1), (1, colour, 1)])
    for name in lit:
        body.append(poly(shapes[name], f"url(#{uid})"))
    return "".join(body), defs


def small_digits(text, x, y, h, colour, t=1.8, opacity=1.0):
    """Small segment numerals for scale labels, drawn as shapes (no font needed)."""
    out = []
    w = h * 0.6
    for ch in text:
        shapes = segment_shapes(x, y, w, h, t, 0.25, 6)
        for name in SEGMENTS[ch]:
            out.append(poly(shapes[name], colour, f'fill-opacity="{opacity}"'))
        x += w + t * 1.4
    return "".join(out)


def note_letters():
    for letter in "cdefgab":
        for key, (colour, core, _) in COLOURS.items():
            body, defs = segment_glyph(letter, (20, 12, 62, 96, 13, 1.6, 6), colour, core,
                                       uid="lit")
            write(f"note_{letter}_{key}.svg", svg(100, 120, body, defs))
    colour, core, _ = COLOURS["r"]
    body, defs = segment_glyph("-", (20, 12, 62, 96, 13, 1.6, 6), colour, core, uid="lit")
    write("note_none_r.svg", svg(100, 120, body, defs))


# ---------------------------------------------------------------- sharp signs

def sharp_shapes(cx, cy, size, t):
    """The sharp sign as four bars: two steep verticals, two rising cross bars."""
    s = size
    lean = 0.12 * s
    rise = 0.16 * s
    bars = []
    for dx in (-0.2 * s, 0.2 * s):
        x0 = cx + dx
        bars.append([(x0 - t / 2 + lean / 2, cy - s / 2), (x0 + t / 2 + lean / 2, cy - s / 2),
                     (x0 + t / 2 - lean / 2, cy + s / 2), (x0 - t / 2 - lean / 2, cy + s / 2)])
    for dy in (-0.17 * s, 0.17 * s):
        y0 = cy + dy
        x0, x1 = cx - 0.42 * s, cx + 0.42 * s
        bars.append([(x0, y0 + rise / 2 - t * 0.6), (x1, y0 - rise / 2 - t * 0.6),
                     (x1, y0 - rise / 2 + t * 0.6), (x0, y0 + rise / 2 + t * 0.6)])
    return bars


def sharps():
    for key, (colour, core, _) in COLOURS.items():
        bars = sharp_shapes(20, 20, 26, 4.4)
        defs = lin("lit", 6, 6, 30, 34, [(0, core, 1), (0.5, colour, 1), (1, colour, 1)])
        body = "".join(glow(b, colour, 2.0) for b in bars)
        body += "".join(poly(b, "url(#lit)") for b in bars)
        write(f"note_sharp_{key}.svg", svg(40, 40, body, defs))
    bars = sharp_shapes(20, 20, 26, 4.4)
    write("note_sharp_d.svg", svg(40, 40, "".join(poly(b, DEEP, 'fill-opacity="0.55"') for b in bars)))


# ---------------------------------------------------------------- band scale

BAND_KEYS = "rrygyrr"


def band_scale():
    w, h = 300, 28
    cell, gap = 36, 6
    x0 = (w - (7 * cell + 6 * gap)) / 2
    for active in range(1, 8):
        body, defs = [], []
        for i in range(7):
            colour, core, dim = COLOURS[BAND_KEYS[i]]
            x = x0 + i * (cell + gap)
            shape = [(x + 5, 6), (x + cell - 5, 6), (x + cell, h / 2), (x + cell - 5, h - 6),
                     (x + 5, h - 6), (x, h / 2)]
            if i == 3:  # the in-tune cell is a little taller
                shape = [(x + 5, 3), (x + cell - 5, 3), (x + cell, h / 2), (x + cell - 5, h - 3),
                         (x + 5, h - 3), (x, h / 2)]
            if i + 1 == active:
                defs.append(lin(f"c{i}", x, 3, x + cell * 0.5, h, [(0, core, 1), (0.55, colour, 1), (1, colour, 1)]))
                defs.append(rad(f"h{i}", x + cell / 2, h / 2, cell / 2 + 6,
                                [(0, colour, 0.4), (0.5, colour, 0.14), (1, colour, 0)],
                                squash=(h / 2) / (cell / 2 + 6)))
                body.append(f'<rect x="{x - 6}" y="0" width="{cell + 12}" height="{h}" fill="url(#h{i})"/>')
                body.append(glow(shape, colour, 2.5))
                body.append(poly(shape, f"url(#c{i})"))
            else:
                body.append(poly(shape, dim, 'fill-opacity="0.28"'))
                body.append(f'<polygon points="{pts(shape)}" fill="none" stroke="{dim}" '
                            f'stroke-opacity="0.55" stroke-width="1.5" stroke-linejoin="round"/>')
        write(f"diff_{active:02d}.svg", svg(w, h, "".join(body), "".join(defs)))


# ---------------------------------------------------------------- dial, needle

def dial():
    """The fixed scale the needle slides over: 4.7 points per cent around x 161."""
    w, h = 320, 90
    centre = 161
    body = []
    defs = lin("rail", 0, 56, 0, 66, [(0, "#05080c", 1), (0.5, "#17202a", 1), (1, "#2c3844", 1)])
    defs += lin("fade", 20, 0, 300, 0, [(0, CYAN, 0), (0.12, CYAN, 1), (0.88, CYAN, 1), (1, CYAN, 0)])
    # recessed rail the needle rides in
    body.append(f'<rect x="28" y="56" width="266" height="10" rx="5" fill="url(#rail)"/>')
    body.append('<rect x="28.75" y="56.75" width="264.5" height="8.5" rx="4.25" fill="none" '
                'stroke="#000000" stroke-opacity="0.6" stroke-width="1.5"/>')
    for c in range(-25, 26):
        x = centre + 4.7 * c
        if c == 0:
            continue
        if c % 5 == 0:
            top, width, colour, op = 16, 2.0, CYAN, 0.85
        else:
            top, width, colour, op = 30, 1.5, DEEP, 0.9
        body.append(f'<line x1="{x:.2f}" y1="{top}" x2="{x:.2f}" y2="48" stroke="{colour}" '
                    f'stroke-opacity="{op}" stroke-width="{width}" stroke-linecap="round"/>')
    # the centre mark: a small green notch at top and bottom
    g, core, _ = COLOURS["g"]
    notch = [(centre - 6, 6), (centre + 6, 6), (centre, 16)]
    body.append(glow(notch, g, 1.5) + poly(notch, g))
    body.append(f'<line x1="{centre}" y1="18" x2="{centre}" y2="48" stroke="{g}" stroke-width="2.5" '
                f'stroke-linecap="round"/>')
    # labels at every ten cents, with flat and sharp signs at the ends
    for c in (-20, -10, 10, 20):
        x = centre + 4.7 * c
        text = str(abs(c))
        wdt = len(text) * (12 * 0.6 + 2.5) - 2.5
        body.append(small_digits(text, x - wdt / 2, 71, 12, DEEP, t=1.8))
    for bar in sharp_shapes(centre + 4.7 * 25 + 10, 77, 11, 1.8):
        body.append(poly(bar, DEEP))
    body.append(flat_shape(centre - 4.7 * 25 - 12, 71, DEEP))
    return svg(w, h, "".join(body), defs)


def flat_shape(x, y, colour):
    """A flat sign: a stem and a round belly, drawn as one outlined path."""
    return (f'<path d="M {x:.1f} {y:.1f} L {x:.1f} {y + 12:.1f} '
            f'C {x + 6:.1f} {y + 10:.1f} {x + 8:.1f} {y + 5:.1f} {x + 4.5:.1f} {y + 5:.1f} '
            f'C {x + 2.5:.1f} {y + 5:.1f} {x + 1:.1f} {y + 6.5:.1f} {x:.1f} {y + 8:.1f}" '
            f'fill="none" stroke="{colour}" stroke-width="1.8" stroke-linejoin="round" '
            f'stroke-linecap="round"/>')


def needle():
    """The sliding pointer: a glowing cyan blade with a pointed foot in the rail."""
    w, h = 16, 84
    cx = w / 2
    blade = [(cx - 1.75, 4), (cx + 1.75, 4), (cx + 1.75, 58), (cx + 5, 62), (cx, 70), (cx - 5, 62),
             (cx - 1.75, 58)]
    defs = lin("blade", 0, 0, w, 0, [(0, "#bff0ff", 1), (0.45, "#ffffff", 1), (1, CYAN, 1)])
    body = glow(blade, CYAN, 1.4) + poly(blade, "url(#blade)")
    return svg(w, h, body, defs)


def needle_highlight():
    """The in-tune light: a green bloom behind the centre of the dial."""
    w, h = 72, 90
    g, core, _ = COLOURS["g"]
    defs = rad("bloom", w / 2, 42, 36, [(0, core, 0.9), (0.25, g, 0.55), (0.6, g, 0.18), (1, g, 0)])
    defs += lin("bar", 0, 8, 0, 60, [(0, g, 0), (0.3, core, 0.85), (0.7, core, 0.85), (1, g, 0)])
    body = f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#bloom)"/>'
    body += f'<rect x="{w / 2 - 3}" y="8" width="6" height="52" rx="3" fill="url(#bar)"/>'
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- strings

STRINGS = {  # image number: (thickness, kind); 01 the heaviest bass string, 10 the lightest treble
    1: (7.0, "nickel"), 2: (6.3, "nickel"), 3: (5.6, "nickel"), 4: (5.0, "nickel"),
    5: (4.4, "bronze"), 6: (3.8, "bronze"), 7: (3.2, "bronze"),
    8: (2.5, "steel"), 9: (2.0, "steel"), 10: (1.6, "steel"),
}
METALS = {  # dark edge, body, highlight
    "nickel": ("#3b4249", "#9aa3ab", "#f4f8fb"),
    "bronze": ("#4a3114", "#b98a4b", "#fff0cf"),
    "steel": ("#40474e", "#b5bcc3", "#ffffff"),
}


# The string's axis in its 16-point picture; the blur (20 points wide, starting 7 points left
# of the picture) is centred on the same line, and the note letter below sits under it.
STRING_CENTRE = 6
BLUR_CENTRE = STRING_CENTRE + 7


def string_picture(number):
    w, h = 16, 60
    t, kind = STRINGS[number]
    dark, mid, light = METALS[kind]
    x = STRING_CENTRE - t / 2
    defs = lin("metal", x, 0, x + t, 0, [(0, dark, 1), (0.22, light, 1), (0.45, mid, 1), (1, dark, 1)])
    # shadow falls down and right of the string
    body = f'<rect x="{x + 1.5:.2f}" y="0" width="{t:.2f}" height="{h}" fill="#000000" fill-opacity="0.4"/>'
    body += f'<rect x="{x:.2f}" y="0" width="{t:.2f}" height="{h}" fill="url(#metal)"/>'
    if kind != "steel":
        # the winding: rising grooves every 2.4 points
        pitch = 2.4
        y = -t
        grooves = []
        while y < h + t:
            grooves.append(f"M {x:.2f} {y + t * 0.35:.2f} L {x + t:.2f} {y:.2f}")
            y += pitch
        body += (f'<path d="{" ".join(grooves)}" stroke="#000000" stroke-opacity="0.32" '
                 f'stroke-width="{min(1.0, pitch * 0.4):.2f}" fill="none"/>')
    return svg(w, h, body, defs)


def string_blur():
    """The trembling blur around a sounding string: stacked soft ellipses, brightest at the core."""
    w, h = 20, 49
    reach = w - BLUR_CENTRE  # the blur stays inside its frame on the narrow side
    body = "".join(f'<ellipse cx="{BLUR_CENTRE}" cy="{h / 2}" rx="{reach * (1 - k * 0.14):.2f}" '
                   f'ry="{h / 2 * (1 - k * 0.04):.2f}" fill="{CYAN}" fill-opacity="0.14"/>'
                   for k in range(6))
    body += (f'<ellipse cx="{BLUR_CENTRE}" cy="{h / 2}" rx="2.5" ry="{h / 2 - 4}" fill="#e9fcff" '
             f'fill-opacity="0.55"/>')
    return svg(w, h, body)


# ---------------------------------------------------------------- textures and backgrounds

def grain(rng, w, h, count, colour, opacity, width, waviness, vertical=False):
    """Fine wood or brushed grain: long gently wavy strokes."""
    paths = []
    for _ in range(count):
        if vertical:
            x = rng.uniform(0, w)
            phase = rng.uniform(0, 6.28)
            d = f"M {x:.1f} -5"
            for y in range(0, h + 12, 12):
                d += f" L {x + math.sin(y / 29 + phase) * waviness:.1f} {y}"
        else:
            y = rng.uniform(0, h)
            d = f"M -5 {y:.1f}"
            phase = rng.uniform(0, 6.28)
            for x in range(0, w + 20, 20):
                d += f" L {x} {y + math.sin(x / 53 + phase) * waviness:.1f}"
        op = opacity * rng.uniform(0.4, 1.0)
        paths.append(f'<path d="{d}" fill="none" stroke="{colour}" stroke-opacity="{op:.3f}" '
                     f'stroke-width="{width * rng.uniform(0.8, 1.6):.2f}"/>')
    return "".join(paths)


def vignette(w, h, strength=0.6):
    defs = lin("vtop", 0, 0, 0, h, [(0, "#000000", strength), (0.18, "#000000", 0),
                                     (0.82, "#000000", 0), (1, "#000000", strength)])
    defs += lin("vside", 0, 0, w, 0, [(0, "#000000", strength * 0.7), (0.1, "#000000", 0),
                                       (0.9, "#000000", 0), (1, "#000000", strength * 0.7)])
    body = (f'<rect width="{w}" height="{h}" fill="url(#vtop)"/>'
            f'<rect width="{w}" height="{h}" fill="url(#vside)"/>')
    return body, defs


TEXTURES = {  # stringbg value: (name, base, grain colour, kind)
    1: ("rosewood", "#2a1710", "#5a3424", "wood"),
    2: ("ebony", "#121011", "#3a3334", "wood"),
    3: ("stained maple", "#34261a", "#6e5236", "wood"),
    4: ("brushed steel", "#1d2226", "#5c6670", "brushed"),
    5: ("carbon", "#121416", "#2d3338", "weave"),
    6: ("blue anodised", "#0d1c2b", "#2a4d6e", "brushed"),
    7: ("koa", "#3a1e0e", "#7a4422", "wood"),
    8: ("walnut", "#231a12", "#4d3826", "wood"),
}


def mode_texture(number):
    w, h = 280, 96
    name, base, tone, kind = TEXTURES[number]
    rng = random.Random(number * 7919)
    body = f'<rect width="{w}" height="{h}" fill="{base}"/>'
    # grain runs along the strings, as on a fingerboard
    if kind == "wood":
        body += grain(rng, w, h, 70, tone, 0.5, 1.5, 1.8, vertical=True)
        body += grain(rng, w, h, 16, "#000000", 0.35, 2.5, 2.2, vertical=True)
    elif kind == "brushed":
        body += grain(rng, w, h, 110, tone, 0.3, 1.5, 0.2, vertical=True)
        body += grain(rng, w, h, 40, "#000000", 0.3, 1.5, 0.2, vertical=True)
    else:
        # a twill weave: short bundles alternating across and along, each lit along its length
        cell = 6
        for y in range(0, h, cell):
            for x in range(0, w, cell):
                across = ((x // cell) + (y // cell)) % 2 == 0
                g = "across" if across else "along"
                body += (f'<rect x="{x + 0.4}" y="{y + 0.4}" width="{cell - 0.8}" '
                         f'height="{cell - 0.8}" rx="1" fill="url(#{g})"/>')
    defs = lin("across", 0, 0, 0, 1, [(0, base, 1), (0.45, tone, 1), (1, base, 1)]) + \
        lin("along", 0, 0, 1, 0, [(0, base, 1), (0.5, tone, 0.6), (1, base, 1)])
    defs = defs.replace('gradientUnits="userSpaceOnUse"', 'gradientUnits="objectBoundingBox"')
    shade, sdefs = vignette(w, h, 0.65)
    # a soft sheen from the upper left
    defs += sdefs + rad("sheen", 40, -20, 220, [(0, "#ffffff", 0.10), (1, "#ffffff", 0)])
    body += shade + f'<rect width="{w}" height="{h}" fill="url(#sheen)"/>'
    return svg(w, h, body, defs)


def text_texture():
    """The fill of glowing segment text: white-hot at the top fading into cyan."""
    w, h = 36, 36
    defs = lin("fill", 0, 0, 0, h, [(0, "#e9fcff", 1), (0.35, "#7fe0ff", 1), (1, CYAN, 1)])
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#fill)"/>', defs)


def panel(x, y, w, h, r=8):
    """A recessed screen area: darker glass with a lit lower edge and a shaded upper edge."""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="#04070a" fill-opacity="0.85"/>'
            f'<rect x="{x + 0.75}" y="{y + 0.75}" width="{w - 1.5}" height="{h - 1.5}" rx="{r}" '
            f'fill="none" stroke="url(#bevel)" stroke-width="1.5"/>')


def stage(w, h, seed):
    """The dark brushed base every screen sits on."""
    rng = random.Random(seed)
    defs = lin("base", 0, 0, 0, h, [(0, "#181c21", 1), (0.5, "#101317", 1), (1, "#0a0c0f", 1)])
    defs += lin("bevel", 0, 0, 0, 1, [(0, "#000000", 0.9), (1, "#3c4650", 0.9)])
    defs = defs.replace('id="bevel" gradientUnits="userSpaceOnUse"', 'id="bevel" gradientUnits="objectBoundingBox"')
    body = f'<rect width="{w}" height="{h}" fill="url(#base)"/>'
    # capped, so the large container backgrounds (mostly hidden behind the tuner view)
    # stay quick to render
    body += grain(rng, w, h, min(160, int(h / 3)), "#ffffff", 0.035, 1.5, 0.4)
    body += grain(rng, w, h, min(96, int(h / 5)), "#000000", 0.2, 1.5, 0.4)
    return body, defs


def tuner_background():
    w, h = 320, 480
    body, defs = stage(w, h, 1)
    body += panel(8, 46, 304, 246, 10)   # note, band scale and dial
    body += panel(17, 298, 286, 102, 6)  # string row, just around its 280-point texture
    body += panel(8, 402, 160, 72, 8)    # input meter
    shade, sdefs = vignette(w, h, 0.45)
    return svg(w, h, body + shade, defs + sdefs)


def plain_background(w, h, seed):
    body, defs = stage(w, h, seed)
    shade, sdefs = vignette(w, h, 0.55)
    return svg(w, h, body + shade, defs + sdefs)


def start_background():
    """The opening picture behind the zoom: the stage with a big cyan halo at the centre."""
    w, h = 320, 480
    body, defs = stage(w, h, 3)
    defs += rad("halo", 160, 215, 190, [(0, CYAN, 0.35), (0.35, CYAN, 0.12), (1, CYAN, 0)])
    body += f'<rect width="{w}" height="{h}" fill="url(#halo)"/>'
    ring = "".join(f'<circle cx="160" cy="215" r="{r}" fill="none" stroke="{CYAN}" '
                   f'stroke-opacity="{op}" stroke-width="{sw}"/>'
                   for r, op, sw in ((62, 0.7, 3), (74, 0.35, 2), (88, 0.18, 1.5)))
    glyph, gdefs = segment_glyph("a", (131, 173, 58, 84, 12, 1.5, 6), CYAN, "#e9fcff", uid="lit")
    shade, sdefs = vignette(w, h, 0.6)
    return svg(w, h, body + ring + glyph + shade, defs + gdefs + sdefs)


# ---------------------------------------------------------------- meter and input

def led(key):
    w, h = 20, 80
    colour, core, dim = COLOURS[key]
    defs = lin("body", 5, 0, 15, 0, [(0, dim, 1), (0.3, core, 1), (0.55, colour, 1), (1, dim, 1)])
    defs += rad("halo", 10, 40, 30, [(0, colour, 0.45), (0.5, colour, 0.15), (1, colour, 0)])
    body = f'<rect x="0" y="4" width="{w}" height="{h - 8}" rx="10" fill="url(#halo)"/>'
    body += f'<rect x="5" y="14" width="10" height="52" rx="3" fill="url(#body)"/>'
    body += '<rect x="6.5" y="16" width="3" height="22" rx="1.5" fill="#ffffff" fill-opacity="0.45"/>'
    return svg(w, h, body, defs)


def mic_icon():
    w, h = 40, 40
    defs = lin("capsule", 12, 0, 28, 0, [(0, "#e9fcff", 1), (0.5, CYAN, 1), (1, DEEP, 1)])
    body = (f'<rect x="14" y="4" width="12" height="20" rx="6" fill="url(#capsule)"/>'
            f'<path d="M 9 18 C 9 26 14 30 20 30 C 26 30 31 26 31 18" fill="none" stroke="{CYAN}" '
            f'stroke-width="2.5" stroke-linecap="round"/>'
            f'<line x1="20" y1="30" x2="20" y2="35" stroke="{CYAN}" stroke-width="2.5"/>'
            f'<line x1="13" y1="36" x2="27" y2="36" stroke="{CYAN}" stroke-width="2.5" stroke-linecap="round"/>'
            '<rect x="16" y="7" width="3" height="8" rx="1.5" fill="#ffffff" fill-opacity="0.55"/>')
    return svg(w, h, body, defs)


def jack_icon():
    """The instrument input: a quarter-inch plug, tip to the upper right, lead curling off."""
    w, h = 40, 40
    defs = lin("metal", -5, 0, 5, 0, [(0, DEEP, 1), (0.3, "#e9fcff", 1), (0.6, CYAN, 1), (1, DEEP, 1)])
    plug = (f'<path d="M -3 -17 C -3 -19.5 -1.7 -21 0 -21 C 1.7 -21 3 -19.5 3 -17 L 3 -13 L -3 -13 Z" fill="url(#metal)"/>'
            f'<rect x="-3" y="-11.5" width="6" height="9" fill="url(#metal)"/>'
            f'<rect x="-4.5" y="-2.5" width="9" height="4" rx="1" fill="url(#metal)"/>'
            f'<rect x="-6" y="1.5" width="12" height="13" rx="3" fill="{DEEP}"/>'
            f'<rect x="-5.25" y="2.25" width="10.5" height="11.5" rx="2.5" fill="none" stroke="{CYAN}" stroke-width="1.5"/>')
    lead = (f'<path d="M 0 14.5 C 0 19 -3 20.5 -7 20.5" fill="none" stroke="{CYAN}" stroke-width="2.5" '
            f'stroke-linecap="round"/>')
    body = f'<g transform="translate(22 21) rotate(35)">{lead}{plug}</g>'
    return svg(w, h, body, defs)


def cable():
    """The instrument lead: a quarter-inch plug pushed leftwards into the input, its cable
    running off to the right. The plug's axis lies 52 points below the picture's top edge."""
    w, h = 260, 350
    cy = 52
    defs = lin("metal", 0, cy - 8, 0, cy + 8, [(0, "#2a3036", 1), (0.3, "#e6edf3", 1), (0.6, "#8d979f", 1), (1, "#20262b", 1)])
    defs += lin("boot", 0, cy - 12, 0, cy + 12, [(0, "#3a4148", 1), (0.35, "#1c2126", 1), (1, "#050607", 1)])
    defs += lin("lead", 0, cy - 5, 0, cy + 5, [(0, "#4b555e", 1), (0.4, "#1a1f24", 1), (1, "#07090b", 1)])
    # the lead leaves the plug, bends down under the input icon's column and falls away
    lead = f"M 100 {cy} C 122 {cy} 128 {cy + 22} 128 {cy + 60} L 128 {cy + 190} C 128 {cy + 240} 170 {cy + 270} 262 {cy + 284}"
    ridges = "".join(f'<rect x="{x}" y="{cy - 11}" width="2" height="22" fill="#000000" fill-opacity="0.45"/>'
                     for x in range(62, 86, 6))
    body = (
        # drop shadow below and right, light from the upper left
        f'<path d="M 4 {cy + 4} L 96 {cy + 4}" stroke="#000000" stroke-opacity="0.4" stroke-width="22" stroke-linecap="round"/>'
        f'<path d="{lead}" fill="none" stroke="#000000" stroke-opacity="0.4" stroke-width="12" '
        f'stroke-linecap="round" transform="translate(2,4)"/>'
        f'<path d="{lead}" fill="none" stroke="url(#lead)" stroke-width="10" stroke-linecap="round"/>'
        f'<path d="{lead}" fill="none" stroke="#5d6872" stroke-opacity="0.8" stroke-width="1.5" '
        f'stroke-linecap="round" transform="translate(0,-3)"/>'
        # tip, insulating ring, sleeve
        f'<path d="M 0 {cy} L 4 {cy - 4.5} L 14 {cy - 4.5} L 14 {cy + 4.5} L 4 {cy + 4.5} Z" fill="url(#metal)"/>'
        f'<rect x="14" y="{cy - 4.5}" width="4" height="9" fill="#0b0d0f"/>'
        f'<rect x="18" y="{cy - 5}" width="24" height="10" fill="url(#metal)"/>'
        f'<rect x="42" y="{cy - 8}" width="12" height="16" rx="2" fill="url(#metal)"/>'
        # moulded boot with grip ridges and a cyan band: the lead is live
        f'<rect x="54" y="{cy - 12}" width="38" height="24" rx="6" fill="url(#boot)"/>'
        f'{ridges}'
        f'<rect x="54" y="{cy - 12}" width="3" height="24" fill="{CYAN}" fill-opacity="0.9"/>'
        f'<path d="M 92 {cy - 7} L 102 {cy - 4.5} L 102 {cy + 4.5} L 92 {cy + 7} Z" fill="#0e1114"/>'
    )
    return svg(w, h, body, defs)


def main():
    for f in os.listdir(HERE):
        if f.endswith(".svg"):
            os.remove(os.path.join(HERE, f))
    note_letters()
    sharps()
    band_scale()
    write("needle-base.svg", dial())
    write("needle.svg", needle())
    write("needle-highlight.svg", needle_highlight())
    for n in STRINGS:
        write(f"string_{n:02d}.svg", string_picture(n))
    write("string_blur.svg", string_blur())
    for n in TEXTURES:
        write(f"mode-texture-{n:02d}.svg", mode_texture(n))
    write("texture-text.jpg.svg", text_texture())
    write("startbg.jpg.svg", start_background())
    write("tuner-bg.jpg.svg", tuner_background())
    write("bg-tall.jpg.svg", plain_background(320, 568, 2))
    write("bg-tablet.jpg.svg", plain_background(768, 1024, 4))
    for key in "gyr":
        write(f"input-led-{key}.svg", led(key))
    # The input indicator names the source the tuner is NOT listening to: the screen shows
    # "input-type-mic.png" while an instrument is plugged in (beside the cable) and
    # "input-type-input.png" while it listens to the microphone. Each picture therefore shows
    # the source in use, so the icon always agrees with what the player sees and hears.
    write("input-type-mic.svg", jack_icon())
    write("input-type-input.svg", mic_icon())
    write("input-line.svg", cable())
    import screen_icons  # the sheets' pictures, drawn from the pieces above
    screen_icons.write_all()


if __name__ == "__main__":
    main()
