#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The pictures of the about page, the share sheet and the follow page: the about page's
background, the product picture that goes with a share, the overlay's checkmark, the round
service buttons, the small action icons and the follow panel. Drawn from the same pieces as
the tuner (the dark stage, cyan glow, deep-blue unlit parts).
Run it after changing the art and commit the SVGs with it:  python3 outreach_images.py
"""

from make_images import CYAN, DEEP, lin, panel, rad, stage, svg, vignette, write


def about_background():
    """bg.jpg: the stage with a cyan halo where the small tuner sits, and a recessed area for
    the page's controls below it."""
    w, h = 320, 480
    body, defs = stage(w, h, 7)
    defs += rad("halo", 160, 100, 150, [(0, CYAN, 0.28), (0.4, CYAN, 0.08), (1, CYAN, 0)])
    body += f'<rect width="{w}" height="{h}" fill="url(#halo)"/>'
    body += panel(8, 206, 304, 268, 10)
    shade, sdefs = vignette(w, h, 0.5)
    return svg(w, h, body + shade, defs + sdefs)


def product_picture():
    """RUZ.jpg: the tuner's face in small: a lit green A over the dial on the stage (120 x 120)."""
    w = h = 120
    body, defs = stage(w, h, 11)
    defs += rad("glowA", 60, 50, 46, [(0, "#35f57a", 0.35), (1, "#35f57a", 0)])
    body += panel(8, 8, 104, 104, 10)
    body += '<rect x="8" y="8" width="104" height="104" fill="url(#glowA)"/>'
    # a seven-segment "A": two sides, the top and the middle bar
    seg = 'fill="#35f57a" stroke="#c9ffd9" stroke-width="0.8"'
    body += f'<polygon points="40,22 46,16 74,16 80,22 74,28 46,28" {seg}/>'
    body += f'<polygon points="38,26 44,32 44,48 38,54 33,48 33,32" {seg}/>'
    body += f'<polygon points="82,26 87,32 87,48 82,54 76,48 76,32" {seg}/>'
    body += f'<polygon points="40,58 46,52 74,52 80,58 74,64 46,64" {seg}/>'
    body += f'<polygon points="38,62 44,68 44,84 38,90 33,84 33,68" {seg}/>'
    body += f'<polygon points="82,62 87,68 87,84 82,90 76,84 76,68" {seg}/>'
    # the dial: ticks and the needle at the centre
    for k in range(-5, 6):
        x = 60 + k * 8
        tall = 7 if k % 5 == 0 else 4
        body += f'<rect x="{x - 0.75}" y="{104 - tall}" width="1.5" height="{tall}" fill="{DEEP}"/>'
    body += f'<rect x="58.5" y="92" width="3" height="14" rx="1.5" fill="{CYAN}"/>'
    return svg(w, h, body, defs)


def checkmark():
    """37x-Checkmark.png: a white check with a faint cyan glow, 37 x 37 as the overlay expects."""
    w = h = 37
    path = "M 7 19.5 L 15 27.5 L 30.5 10"
    body = (f'<path d="{path}" fill="none" stroke="{CYAN}" stroke-opacity="0.35" stroke-width="8" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{path}" fill="none" stroke="#ffffff" stroke-width="4" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(w, h, body)


def round_button(letter, colour, uid):
    """A 44 x 44 round service button: a dark lens with a coloured rim and a bold letter."""
    w = h = 44
    defs = rad(f"lens{uid}", 22, 16, 26, [(0, "#24313c", 1), (1, "#0a0f13", 1)])
    body = (f'<circle cx="22" cy="22" r="20.5" fill="url(#lens{uid})" stroke="{colour}" stroke-width="2"/>'
            f'<circle cx="22" cy="22" r="17.5" fill="none" stroke="{colour}" stroke-opacity="0.25" stroke-width="3"/>'
            f'<text x="22" y="30" text-anchor="middle" font-family="Liberation Sans" font-weight="bold" '
            f'font-size="23" fill="{colour}">{letter}</text>')
    return svg(w, h, body, defs)


def small_icon(kind):
    """22 x 22 action icons in the live cyan: a star, an envelope, a bell, a clip microphone."""
    w = h = 22
    stroke = f'fill="none" stroke="{CYAN}" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round"'
    if kind == "rate":
        import math
        pts = []
        for k in range(10):
            r = 9.5 if k % 2 == 0 else 4.2
            a = math.radians(-90 + k * 36)
            pts.append(f"{11 + r * math.cos(a):.2f},{11.5 + r * math.sin(a):.2f}")
        body = f'<polygon points="{" ".join(pts)}" {stroke}/>'
    elif kind == "mail":
        body = (f'<rect x="2.5" y="5" width="17" height="12" rx="1.5" {stroke}/>'
                f'<path d="M 3 6 L 11 12.5 L 19 6" {stroke}/>')
    elif kind == "subscribe":
        body = (f'<path d="M 5 15.5 L 5 10 A 6 6 0 0 1 17 10 L 17 15.5 L 19 17.5 L 3 17.5 Z" {stroke}/>'
                f'<path d="M 9 19.5 A 2.2 2.2 0 0 0 13 19.5" {stroke}/>')
    else:  # clip microphone: a capsule on a clip
        body = (f'<rect x="8" y="2.5" width="6" height="10" rx="3" {stroke}/>'
                f'<path d="M 5 9.5 A 6 6 0 0 0 17 9.5" {stroke}/>'
                f'<path d="M 11 15.5 L 11 19.5 M 6 19.5 L 16 19.5" {stroke}/>')
    return svg(w, h, body)


def follow_panel():
    """follow-bg.png: the follow page's panel (280 x 270), a raised plate with a cyan rim."""
    w, h = 280, 270
    defs = lin("plate", 0, 0, 0, h, [(0, "#1a222a", 0.97), (0.5, "#10161c", 0.97), (1, "#0b0f13", 0.97)])
    defs += rad("lamp", 140, 0, 180, [(0, CYAN, 0.18), (1, CYAN, 0)])
    body = (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="14" fill="url(#plate)"/>'
            f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="14" fill="url(#lamp)"/>'
            f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="14" fill="none" stroke="{DEEP}" stroke-width="1.5"/>'
            f'<rect x="20" y="40" width="{w - 40}" height="1" fill="{DEEP}" fill-opacity="0.6"/>')
    return svg(w, h, body, defs)


def main():
    write("bg.jpg.svg", about_background())
    write("RUZ.jpg.svg", product_picture())
    write("37x-Checkmark.svg", checkmark())
    write("icon-twitter.svg", round_button("t", "#4fc3ff", "t"))
    write("icon-facebook.svg", round_button("f", "#7f9cff", "f"))
    write("icon-weibo.svg", round_button("w", "#ff7a5c", "w"))
    for kind in ("rate", "mail", "subscribe", "clipmic"):
        write(f"icon-{kind}.svg", small_icon(kind))
    write("follow-bg.svg", follow_panel())


if __name__ == "__main__":
    main()
