#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the promo tests' packages and advertisement lists into OUTDIR, with the package
maker (tools/promo/qelpkg.py), a writer that shares no code with the app's reader."""

import os
import plistlib
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "promo"))
import qelpkg  # noqa: E402


def png(width, height, rgb=(0, 193, 255), claimed=None):
    """A PNG of one colour; `claimed` puts another size in the header (a decoding bomb)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    w, h = claimed or (width, height)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def rect(x, y, w, h):
    return {"x": x, "y": y, "w": w, "h": h}


def url_child(frame, address):
    return {"Frame": frame, "Ename": "url", "Data": {"url": address}}


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    D = qelpkg.Data
    picture = D(png(8, 8))

    def pkg(name, root, xml=False, key="drjt"):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(qelpkg.keyed_archive(root, key, xml))

    def raw(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    # Overlapping areas: 1 lies above 0 where they meet; 2 is a mail area with no recipient.
    good = {"Img": picture, "Frame": rect(10, 20, 300, 400),
            "Child": [url_child(rect(0, 0, 100, 100), "https://a.example/0"),
                      url_child(rect(50, 50, 100, 100), "https://a.example/1"),
                      {"Frame": rect(200, 300, 50, 50), "Ename": "email",
                       "Data": {"title": "Hello", "content": "Body text"}},
                      url_child(rect(0, 200, 40, 40), "file:///etc/passwd"),
                      {"Frame": rect(100, 200, 40, 40), "Ename": "url"},
                      {"Frame": rect(150, 200, 40, 40), "Ename": "beep", "Data": {"url": "https://a.example/x"}}]}
    pkg("good.qelpkg", good)
    pkg("good-xml.qelpkg", good, xml=True)
    # The same numbers as decimal text; "x" missing reads as 0.
    pkg("text-numbers.qelpkg", {"Frame": {"y": "20", "w": " 300 ", "h": "400.9"},
                                "Child": [url_child({"x": "-5", "y": "7", "w": "10", "h": "10"}, "https://a.example/t")]})
    pkg("scroll.qelpkg", {"Img": picture, "Frame": rect(0, 0, 300, 400), "ContentSize": {"w": 300, "h": 900},
                          "Content": {"w": 300, "h": 600},
                          "Child": [url_child(rect(0, 0, 100, 100), "https://a.example/top"),
                                    url_child(rect(0, 700, 100, 100), "https://a.example/low")]})
    # Two notices told apart by their frames (the "shipped" one and the "downloaded" one).
    pkg("notice-shipped.qelpkg", {"Img": picture, "Frame": rect(1, 1, 100, 100)})
    pkg("notice-downloaded.qelpkg", {"Img": picture, "Frame": rect(2, 2, 200, 200)})
    pkg("bomb-image.qelpkg", {"Img": D(png(4, 4, claimed=(30000, 30000))), "Frame": rect(0, 0, 10, 10)})
    pkg("no-frame.qelpkg", {"Img": picture})

    # Packages the reader must refuse.
    raw("refuse-garbage.qelpkg", b"\x00\x01not a property list at all")
    raw("refuse-empty.qelpkg", b"")
    raw("refuse-plain-plist.qelpkg", plistlib.dumps({"Frame": rect(0, 0, 10, 10)}))
    pkg("refuse-root-array.qelpkg", [rect(0, 0, 10, 10)])
    pkg("refuse-other-key.qelpkg", {"Frame": rect(0, 0, 10, 10)}, key="other")
    pkg("refuse-frame-huge.qelpkg", {"Frame": rect(0, 0, 100000, 10)})
    pkg("refuse-frame-negative.qelpkg", {"Frame": rect(0, 0, -5, 10)})
    pkg("refuse-frame-far.qelpkg", {"Frame": rect(10 ** 12, 0, 10, 10)})
    pkg("refuse-frame-text.qelpkg", {"Frame": rect("ten", 0, 10, 10)})
    pkg("refuse-frame-not-dict.qelpkg", {"Frame": "0,0,10,10"})
    pkg("refuse-frame-nan.qelpkg", {"Frame": rect(float("nan"), 0, 10, 10)})
    pkg("refuse-img-text.qelpkg", {"Frame": rect(0, 0, 10, 10), "Img": "picture"})
    pkg("refuse-child-dict.qelpkg", {"Frame": rect(0, 0, 10, 10), "Child": {"Frame": rect(0, 0, 1, 1)}})
    pkg("refuse-child-text.qelpkg", {"Frame": rect(0, 0, 10, 10), "Child": ["area"]})
    pkg("refuse-child-far.qelpkg", {"Frame": rect(0, 0, 10, 10), "Child": [url_child(rect(0, 99999, 1, 1), "https://a.example")]})
    pkg("refuse-many-children.qelpkg", {"Frame": rect(0, 0, 10, 10),
                                        "Child": [url_child(rect(0, 0, 1, 1), "https://a.example")] * 65})
    pkg("refuse-content-huge.qelpkg", {"Frame": rect(0, 0, 10, 10), "ContentSize": {"w": 10, "h": 10 ** 6}})
    raw("refuse-too-large.qelpkg", qelpkg.keyed_archive({"Frame": rect(0, 0, 10, 10), "Img": D(b"\0" * (5 << 20))}))

    # Advertisement lists.
    icon = png(88, 88)

    def item(title, address, ename="evJumpTo", **extra):
        entry = {"title": title, "desc": f"About {title}", "icon": icon, "ename": ename, "edata": {"url": address}}
        entry.update(extra)
        return entry

    def adlist(name, root, fmt=plistlib.FMT_XML):
        raw(name, plistlib.dumps(root, fmt=fmt))

    adlist("ad-one.plist", {"items": [item("First", "https://a.example/first")]})
    adlist("ad-new.plist", {"items": [item("Alpha", "https://a.example/alpha"), item("Beta", "https://a.example/beta"),
                                      item("Gamma", "https://a.example/gamma")]}, plistlib.FMT_BINARY)
    adlist("ad-jumps.plist", {"items": [
        item("Jump", "itms-apps://store.example/app|https://a.example/jump"),
        item("Other event", "https://a.example/other", ename="kTuningModeChanged"),
        item("Local file", "file:///etc/passwd"),
        {"title": "No event", "desc": "nothing"},
        item("Mixed", "file:///tmp/x|https://a.example/mixed"),
    ]})
    adlist("ad-kinds.plist", {"items": ["not an item", {"title": 5, "desc": "kept", "icon": "not data",
                                                         "ename": "evJumpTo", "edata": "not a dict"}]})
    adlist("ad-items-text.plist", {"items": "none"})
    adlist("ad-root-array.plist", [{"items": []}])
    adlist("ad-too-many.plist", {"items": [{"title": "t"}] * 201})
    raw("ad-garbage.plist", b"<?xml version='1.0'?><plist><dict><key>items</key>")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
