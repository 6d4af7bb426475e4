#!/usr/bin/env python3
"""Fails on an include that reaches a layer above its own folder.

cmake/layers.txt names, for each folder of the product code, the folders
its files may include from. Every '#include "dir/..."' in such a folder
must name one of them; the line that does not is printed with its file and
line number, and the exit status is 1.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".c", ".cc", ".cpp", ".h", ".hpp"}


def read_layers():
    layers = {}
    for line in (ROOT / "cmake" / "layers.txt").read_text().splitlines():
        if line.startswith("#") or ":" not in line:
            continue
        folder, below = line.split(":", 1)
        layers[folder.strip()] = below.split()
    return layers


def owner(path, layers):
    """The most specific folder of the table that holds path."""
    rel = path.relative_to(ROOT).as_posix()
    best = None
    for folder in layers:
        if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def allowed(target, permitted):
    return any(target == p or target.startswith(p + "/") for p in permitted)


def main():
    layers = read_layers()
    faults = []
    for folder in layers:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in SOURCES or owner(path, layers) != folder:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or "/" not in m.group(1):
                    continue
                if not allowed(m.group(1), layers[folder]):
                    rel = path.relative_to(ROOT).as_posix()
                    faults.append(f"{rel}:{number}: includes {m.group(1)}, above {folder}/ "
                                  f"(it may include from: {' '.join(layers[folder])})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) reach a higher layer", file=sys.stderr)
        return 1
    print("check-layers: every include stays within its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
