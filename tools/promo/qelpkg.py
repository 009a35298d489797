#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The package maker: writes promotional packages (".qelpkg"), advertisement lists and the
packages shipped with the app, from readable JSON descriptions and PNG pictures.

A package is a keyed archive (the archiver's object graph in a property list, binary or XML)
whose root dictionary sits under the archive key "drjt". This script writes that graph itself,
with the standard library only, so it is a second, independent writer the app's reader is
checked against.

  qelpkg.py package DESC.json OUT.qelpkg [--xml]   one package from its description
  qelpkg.py adlist DESC.json OUT.plist [--xml]     one advertisement list
  qelpkg.py batch TABLE.json OUTDIR                many packages/lists from one table (tests)
  qelpkg.py shipped [--check]                      the shipped files in assets/promo/
  qelpkg.py render                                 assets/promo/src/*.svg -> *.png (rsvg-convert)

Package description (JSON object):
  "frame":       {"x", "y", "w", "h"}   the overlay's rectangle (numbers, or decimal text)
  "contentSize": {"w", "h"}             optional: the overlay scrolls over this much content
  "content":     {"w", "h"}             optional: the same for the given-rectangle form
  "image":       "file.png"             optional: the picture, relative to the description
  "children":    [{"frame": {...}, "ename": "url"|"email", "data": {...}}, ...]
  "root":        {...}                  optional: a raw root dictionary instead of the above
                                        (values as JSON; {"$data": "file"} or {"$hex": "..."}
                                        for data), for packages that test the reader
  "key":         "drjt"                 optional: another archive key

Advertisement list description: {"items": [{"title", "desc", "icon": "file.png",
"ename", "edata": {...}}, ...]}.
"""

import argparse
import json
import os
import plistlib
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets", "promo")
SOURCES = os.path.join(ASSETS, "src")

ARCHIVE_KEY = "drjt"


class Data:
    """Bytes to be stored as a data object (as opposed to text)."""

    def __init__(self, raw):
        self.raw = bytes(raw)


class Archiver:
    """Flattens a tree of dicts, lists, strings, numbers and Data into the archiver's object
    table: index 0 is "$null"; containers become dictionaries of references with a "$class"
    reference; equal strings and the class descriptions are stored once and shared."""

    def __init__(self):
        self.objects = ["$null"]
        self.shared = {}

    def _add(self, obj):
        self.objects.append(obj)
        return plistlib.UID(len(self.objects) - 1)

    def _class(self, name):
        key = ("class", name)
        if key not in self.shared:
            self.shared[key] = self._add({"$classname": name, "$classes": [name, "NSObject"]})
        return self.shared[key]

    def encode(self, value):
        if value is None:
            return plistlib.UID(0)
        if isinstance(value, str):
            key = ("str", value)
            if key not in self.shared:
                self.shared[key] = self._add(value)
            return self.shared[key]
        if isinstance(value, Data):
            return self._add(value.raw)
        if isinstance(value, (bool, int, float)):
            return self._add(value)
        if isinstance(value, dict):
            # The container's own slot comes first, as the archiver numbers them.
            ref = self._add(None)
            keys = [self.encode(str(k)) for k in value]
            objs = [self.encode(v) for v in value.values()]
            self.objects[ref.data] = {"NS.keys": keys, "NS.objects": objs,
                                      "$class": self._class("NSDictionary")}
            return ref
        if isinstance(value, (list, tuple)):
            ref = self._add(None)
            objs = [self.encode(v) for v in value]
            self.objects[ref.data] = {"NS.objects": objs, "$class": self._class("NSArray")}
            return ref
        raise TypeError(f"cannot archive {type(value).__name__}")


def _xml_uids(value):
    """The XML form spells a reference as the one-entry dictionary {"CF$UID": n}."""
    if isinstance(value, plistlib.UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: _xml_uids(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_xml_uids(v) for v in value]
    return value


def keyed_archive(root, key=ARCHIVE_KEY, xml=False):
    """The bytes of a keyed archive holding `root` under `key`."""
    archiver = Archiver()
    top = archiver.encode(root)
    document = {"$archiver": "NSKeyedArchiver", "$version": 100000,
                "$top": {key: top}, "$objects": archiver.objects}
    if xml:
        return plistlib.dumps(_xml_uids(document), fmt=plistlib.FMT_XML, sort_keys=True)
    return plistlib.dumps(document, fmt=plistlib.FMT_BINARY, sort_keys=True)


def _read(base, name):
    with open(os.path.join(base, name), "rb") as f:
        return f.read()


def _raw_value(base, value):
    """A JSON value of a raw root: {"$data": file} and {"$hex": text} become data."""
    if isinstance(value, dict):
        if set(value) == {"$data"}:
            return Data(_read(base, value["$data"]))
        if set(value) == {"$hex"}:
            return Data(bytes.fromhex(value["$hex"]))
        return {k: _raw_value(base, v) for k, v in value.items()}
    if isinstance(value, list):
        return [_raw_value(base, v) for v in value]
    return value


def package_root(desc, base):
    """The root dictionary of a package description."""
    if "root" in desc:
        return _raw_value(base, desc["root"])
    root = {}
    if "image" in desc:
        root["Img"] = Data(_read(base, desc["image"]))
    if "frame" in desc:
        root["Frame"] = dict(desc["frame"])
    if "contentSize" in desc:
        root["ContentSize"] = dict(desc["contentSize"])
    if "content" in desc:
        root["Content"] = dict(desc["content"])
    if "children" in desc:
        children = []
        for child in desc["children"]:
            entry = {"Frame": dict(child.get("frame", {})), "Ename": child.get("ename", "")}
            if "data" in child:
                entry["Data"] = dict(child["data"])
            children.append(entry)
        root["Child"] = children
    return root


def package_bytes(desc, base, xml=False):
    return keyed_archive(package_root(desc, base), desc.get("key", ARCHIVE_KEY), xml)


def adlist_bytes(desc, base, xml=False):
    items = []
    for item in desc.get("items", []):
        entry = {}
        for k, v in item.items():
            entry[k] = Data(_read(base, v)) if k == "icon" else v
        items.append(entry)

    def plain(v):
        if isinstance(v, Data):
            return v.raw
        if isinstance(v, dict):
            return {k: plain(x) for k, x in v.items()}
        if isinstance(v, list):
            return [plain(x) for x in v]
        return v

    fmt = plistlib.FMT_XML if xml else plistlib.FMT_BINARY
    return plistlib.dumps({"items": plain(items)}, fmt=fmt, sort_keys=True)


def _load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


# The shipped files: (output, kind, description, XML?). Packages are binary, as the archiver
# writes them; the list is XML so a maker can read it.
SHIPPED = [
    ("notif.qelpkg", "package", "notif.json", False),
    ("ad.qelpkg", "package", "ad.json", False),
    ("defaultAD.plist", "adlist", "defaultAD.json", True),
]
SHIPPED_COPIES = [("ad_bg.png", "ad_bg.png")]


def shipped_outputs():
    """{file name: bytes} of every shipped file, made from the sources."""
    out = {}
    for name, kind, source, xml in SHIPPED:
        desc = _load(os.path.join(SOURCES, source))
        make = package_bytes if kind == "package" else adlist_bytes
        out[name] = make(desc, SOURCES, xml)
    for name, source in SHIPPED_COPIES:
        out[name] = _read(SOURCES, source)
    return out


def cmd_shipped(check):
    stale = []
    for name, data in shipped_outputs().items():
        path = os.path.join(ASSETS, name)
        if check:
            try:
                same = _read(ASSETS, name) == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        else:
            _write(path, data)
            print(f"wrote {os.path.relpath(path, ROOT)} ({len(data)} bytes)")
    if stale:
        print("stale shipped files (run tools/promo/qelpkg.py shipped): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


def cmd_batch(table_path, outdir):
    """A table {"name.qelpkg": description, "name.plist": {"adlist": description}, ...}:
    packages by default; "xml": true in a description writes the XML form."""
    table = _load(table_path)
    base = os.path.dirname(os.path.abspath(table_path))
    os.makedirs(outdir, exist_ok=True)
    for name, desc in table.items():
        xml = bool(desc.get("xml", False))
        if "adlist" in desc:
            data = adlist_bytes(desc["adlist"], base, xml)
        else:
            data = package_bytes(desc, base, xml)
        _write(os.path.join(outdir, name), data)
    return 0


def cmd_render():
    """Renders every SVG source to a PNG of twice its size (the tablet draws it doubled)."""
    tool = shutil.which("rsvg-convert")
    if not tool:
        print("rsvg-convert not found (Debian: librsvg2-bin)", file=sys.stderr)
        return 1
    for name in sorted(os.listdir(SOURCES)):
        if not name.endswith(".svg"):
            continue
        src = os.path.join(SOURCES, name)
        dst = src[:-4] + ".png"
        subprocess.run([tool, "--zoom=2", "--format=png", "-o", dst, src], check=True)
        print(f"rendered {os.path.relpath(dst, ROOT)}")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="cmd", required=True)
    for name in ("package", "adlist"):
        p = sub.add_parser(name)
        p.add_argument("desc")
        p.add_argument("out")
        p.add_argument("--xml", action="store_true", help="XML property list (default binary)")
    p = sub.add_parser("batch")
    p.add_argument("table")
    p.add_argument("outdir")
    p = sub.add_parser("shipped")
    p.add_argument("--check", action="store_true",
                   help="only compare the committed files with freshly made ones")
    sub.add_parser("render")
    args = parser.parse_args(argv)

    if args.cmd in ("package", "adlist"):
        desc = _load(args.desc)
        base = os.path.dirname(os.path.abspath(args.desc))
        make = package_bytes if args.cmd == "package" else adlist_bytes
        _write(args.out, make(desc, base, args.xml))
        return 0
    if args.cmd == "batch":
        return cmd_batch(args.table, args.outdir)
    if args.cmd == "shipped":
        return cmd_shipped(args.check)
    return cmd_render()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
