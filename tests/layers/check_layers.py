#!/usr/bin/env python3
"""Guards the layering of the code.

usage: check_layers.py SOURCE_ROOT LAYER_MAP

LAYER_MAP is a Markdown file whose "## Layers" section opens with a fenced block listing the top
folders under SOURCE_ROOT/src, highest layer first, one per line (the folder name, then what it
holds). The check fails when:

- a top folder under src/ is not in the list, or a listed one is missing;
- a file includes a header of a folder ranked above its own (an upward include);
- inside one folder, the modules include each other in a circle. A module is a header and its
  source file (foo.h and foo.cpp); an include of "folder/bar.h" makes the module depend on bar.
  Without a circle, the modules of a folder have an order of their own, lowest first.

On success it prints the number of include edges between folders and, per folder, its modules
from lowest to highest.
"""
import os
import re
import sys
from graphlib import CycleError, TopologicalSorter

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def declared_layers(layer_map):
    with open(layer_map, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    block = section and re.search(r"^```\n(.*?)^```", section.group(1), re.M | re.S)
    if not block:
        raise SystemExit(f"{layer_map}: no fenced block in a '## Layers' section")
    names = [line.split()[0] for line in block.group(1).splitlines() if line.strip()]
    return list(reversed(names))  # lowest first


def source_files(src):
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, "/")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src = os.path.join(argv[1], "src")
    order = declared_layers(argv[2])
    rank = {name: i for i, name in enumerate(order)}
    problems = []
    present = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for name in present:
        if name not in rank:
            problems.append(f"src/{name} is not in the declared layers")
    for name in order:
        if name not in present:
            problems.append(f"the declared layer {name} has no folder src/{name}")

    edges = set()
    modules = {}  # folder -> {module: set of modules it includes}
    for path in source_files(src):
        folder = os.path.dirname(path)
        top = path.split("/")[0]
        module = os.path.splitext(os.path.basename(path))[0]
        deps = modules.setdefault(folder, {}).setdefault(module, set())
        with open(os.path.join(src, path), encoding="utf-8") as f:
            includes = INCLUDE.findall(f.read())
        for included in includes:
            included_folder = os.path.dirname(included) or folder
            included_top = included_folder.split("/")[0]
            if included_top != top:
                edges.add((top, included_top))
                if top in rank and included_top in rank and rank[included_top] > rank[top]:
                    problems.append(f"upward include: src/{path} includes {included} ({top} is below {included_top})")
            elif included_folder == folder:
                included_module = os.path.splitext(os.path.basename(included))[0]
                if included_module != module:
                    deps.add(included_module)

    orders = {}
    for folder, graph in sorted(modules.items()):
        try:
            orders[folder] = list(TopologicalSorter(graph).static_order())
        except CycleError as e:
            circle = " -> ".join(e.args[1])
            problems.append(f"modules of src/{folder} include each other in a circle: {circle}")

    if problems:
        print("Layering broken:")
        for p in problems:
            print("  " + p)
        return 1
    print(f"Layering: {len(edges)} include edges between {len(order)} layers, all downward; no circle inside a folder")
    for folder, modules_in_order in orders.items():
        print(f"  src/{folder}: {' < '.join(modules_in_order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
