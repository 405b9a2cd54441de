#!/usr/bin/env python3
"""Packs the resource store folder into a zip archive, as a phone package
carries its assets. The archive is the same byte for byte on every run and
machine: entries sorted by path, fixed times and permissions, no directory
entries, no extra fields. Only files go in; a symbolic link whose target is
inside the folder is stored as the file it points at, one that leads out of
the folder is an error.

    tools/pack_resources.py [--from resources] [--out build/resources.zip]
"""
import argparse
import os
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def collect(root):
    real_root = os.path.realpath(root)
    files = []
    for here, dirs, names in os.walk(root, followlinks=False):
        dirs.sort()
        for name in list(dirs) + names:
            full = os.path.join(here, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            real = os.path.realpath(full)
            if os.path.commonpath([real_root, real]) != real_root:
                raise SystemExit(f"pack: {rel} leads outside {root}")
            if name in dirs:
                if os.path.islink(full):
                    raise SystemExit(f"pack: {rel} is a linked folder; link files, not folders")
                continue
            if not os.path.isfile(real):
                raise SystemExit(f"pack: {rel} is not a regular file")
            if any(ord(c) < 0x20 or c == "\\" for c in rel):
                raise SystemExit(f"pack: {rel!r} is not a safe resource name")
            files.append((rel, real))
    files.sort(key=lambda f: f[0].encode("utf-8"))
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--from", dest="src", default="resources")
    ap.add_argument("--out", default="build/resources.zip")
    args = ap.parse_args()
    if not os.path.isdir(args.src):
        raise SystemExit(f"pack: no resource folder at {args.src}")
    files = collect(args.src)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for rel, real in files:
            info = zipfile.ZipInfo(rel, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # unix, so the mode below means what it says
            info.external_attr = 0o100644 << 16
            with open(real, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, args.out)
    print(f"pack: {len(files)} files from {args.src} into {args.out}")


if __name__ == "__main__":
    sys.exit(main())
