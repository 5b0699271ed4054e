#!/usr/bin/env python3
"""Guards the layering of the code.

usage: check_layers.py SOURCE_ROOT LAYER_MAP LINKS

LAYER_MAP is a Markdown file whose "## Layers" section opens with a fenced block listing the top
folders under SOURCE_ROOT/src, highest layer first, one per line (the folder name, then what it
holds). LINKS is the build's own link graph of the product libraries, as CMake writes it at
configure time (one line per library: "sc_<folder>: sc_<folder> ..."). The check fails when:

- a top folder under src/ is not in the list, or a listed one is missing, or has no library;
- the map and the links disagree: a library links one the map ranks above it;
- a file of src/ includes a header of a folder its library does not link, directly or through
  the libraries it links (the build's links are the allowed edges);
- inside one folder, the modules include each other in a circle. A module is a header and its
  source file (foo.h and foo.cpp); an include of "folder/bar.h" makes the module depend on bar.
  Without a circle, the modules of a folder have an order of their own, lowest first;
- any file of src/, kit/ or tests/tools/ includes a project header with angle brackets, a path
  with "..", or a .cpp file;
- a file of src/ includes anything that is not under src/ (tests/ and kit/ are on the include
  path of some builds, so such an include would compile there), or a file of platform/win32;
- what ships beside the controller (kit/: the kit, its stand-ins, and kit/shared/, the texts and
  helpers they share with the tests) includes src/ or tests/, directly or through what it
  includes, or a CMake file of kit/ names tests/;
- a tool of tests/tools/ includes src/, directly or through the shared files and the tests'
  helpers it includes. Only the drivers (tests/tools/*_driver.cpp), which link the product to run
  its operations under test, may.

On success it prints the number of include edges between folders and, per folder, its modules
from lowest to highest.
"""
import os
import re
import sys
from graphlib import CycleError, TopologicalSorter

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def declared_layers(layer_map):
    with open(layer_map, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    block = section and re.search(r"^```\n(.*?)^```", section.group(1), re.M | re.S)
    if not block:
        raise SystemExit(f"{layer_map}: no fenced block in a '## Layers' section")
    names = [line.split()[0] for line in block.group(1).splitlines() if line.strip()]
    return list(reversed(names))  # lowest first


def read_links(path):
    """{folder: set of folders its library links directly}, from CMake's lines."""
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            library, _, linked = line.partition(":")
            folder = library.strip().removeprefix("sc_")
            links[folder] = {l.removeprefix("sc_") for l in linked.split() if l.startswith("sc_")}
    return links


def reachable(links, start):
    seen, todo = set(), list(links.get(start, ()))
    while todo:
        folder = todo.pop()
        if folder not in seen:
            seen.add(folder)
            todo.extend(links.get(folder, ()))
    return seen


def files_under(root, folder):
    base = os.path.join(root, folder)
    for here, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def resolve(root, path, included, search):
    """The root-relative file an include names: next to `path`, then in each folder of `search`."""
    for folder in [os.path.dirname(path)] + search:
        candidate = os.path.normpath(os.path.join(root, folder, included))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    return None


def project_file(root, included):
    """Where a header named in angle brackets lies in the project, if it does."""
    for folder in ["src", "tests", "kit", "tests/tools", ""]:
        if os.path.isfile(os.path.join(root, folder, included)):
            return os.path.join(folder, included).replace(os.sep, "/").lstrip("/")
    return None


def form_problems(root, path, bracket, included):
    """The include forms no file may use."""
    problems = []
    if bracket == "<" and project_file(root, included):
        problems.append(f"project header in angle brackets: {path} includes <{included}>")
    if ".." in included.split("/"):
        problems.append(f"path with '..': {path} includes {included}")
    if included.endswith(".cpp"):
        problems.append(f"source file included: {path} includes {included}")
    return problems


def check_src(root, order, links, problems):
    rank = {name: i for i, name in enumerate(order)}
    edges = set()
    modules = {}  # folder -> {module: set of modules it includes}
    allowed = {folder: reachable(links, folder) for folder in links}
    for path in files_under(root, "src"):
        inner = path[len("src/"):]
        folder = os.path.dirname(inner)
        top = inner.split("/")[0]
        module = os.path.splitext(os.path.basename(inner))[0]
        deps = modules.setdefault(folder, {}).setdefault(module, set())
        for bracket, included in includes_of(root, path):
            problems.extend(form_problems(root, path, bracket, included))
            if bracket == "<":
                continue
            target = resolve(root, path, included, ["src"])
            if target is None:
                elsewhere = project_file(root, included)
                where = f" (it is {elsewhere})" if elsewhere else ""
                problems.append(f"include from outside src/: {path} includes {included}{where}")
                continue
            if not target.startswith("src/"):
                problems.append(f"include from outside src/: {path} includes {included} ({target})")
                continue
            target_inner = target[len("src/"):]
            if target_inner.startswith("platform/win32/") and not inner.startswith("platform/win32/"):
                problems.append(f"include of the Win32 layer: {path} includes {included}")
            included_folder = os.path.dirname(target_inner)
            included_top = target_inner.split("/")[0]
            if included_top != top:
                edges.add((top, included_top))
                if top in rank and included_top in rank and rank[included_top] > rank[top]:
                    problems.append(f"upward include: {path} includes {included} ({top} is below {included_top})")
                elif top in allowed and included_top not in allowed[top]:
                    problems.append(f"include without a link: {path} includes {included} "
                                    f"(sc_{top} does not link sc_{included_top})")
            elif included_folder == folder:
                included_module = os.path.splitext(os.path.basename(target_inner))[0]
                if included_module != module:
                    deps.add(included_module)
    return edges, modules


def cmake_lines_naming_tests(root, folder):
    """Lines of the CMake files under `folder` (comments aside) that name the tests/ folder."""
    found = []
    for here, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        if "CMakeLists.txt" in files:
            path = os.path.relpath(os.path.join(here, "CMakeLists.txt"), root).replace(os.sep, "/")
            with open(os.path.join(root, path), encoding="utf-8") as f:
                for line in f:
                    if re.search(r"(^|[/{}\s])tests/", line.split("#", 1)[0]):
                        found.append(path)
                        break
    return found


def follow_includes(root, start, search, outside, problems):
    """Follows the quoted includes of `start` (and of what they include, inside the project).
    `outside` names, for each folder a file may not reach, the problem's words. Returns how many
    files were read."""
    todo, seen = list(start), set()
    while todo:
        path = todo.pop(0)
        if path in seen:
            continue
        seen.add(path)
        for bracket, included in includes_of(root, path):
            problems.extend(form_problems(root, path, bracket, included))
            if bracket == "<":
                continue
            target = resolve(root, path, included, search) or project_file(root, included)
            if target is None:
                continue  # a header the build makes (the kit's sandbox pattern)
            top = target.split("/")[0] + "/"
            if top in outside:
                problems.append(f"{outside[top]}: {path} includes {included}")
            elif top in ("tests/", "kit/"):
                todo.append(target)
    return len(seen)


def check_shipped(root, problems):
    """What ships (kit/: the kit, its stand-ins, their shared texts and helpers) reaches neither
    src/ nor tests/, and builds nothing from tests/; the test tools of tests/tools/ may use the
    shared files and the tests' helpers, never src/."""
    shipped = follow_includes(root, list(files_under(root, "kit")), ["kit"],
                              {"src/": "what ships includes src/", "tests/": "what ships includes tests/"},
                              problems)
    for path in cmake_lines_naming_tests(root, "kit"):
        problems.append(f"what ships builds from tests/: {path} names tests/")
    tools = [p for p in files_under(root, "tests/tools") if not p.endswith("_driver.cpp")]
    follow_includes(root, tools, ["kit", "tests", "tests/tools"],
                    {"src/": "a test tool includes src/"}, problems)
    return shipped


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    src = os.path.join(root, "src")
    order = declared_layers(argv[2])
    links = read_links(argv[3])
    rank = {name: i for i, name in enumerate(order)}
    problems = []
    present = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for name in present:
        if name not in rank:
            problems.append(f"src/{name} is not in the declared layers")
    for name in order:
        if name not in present:
            problems.append(f"the declared layer {name} has no folder src/{name}")
        if name not in links:
            problems.append(f"the declared layer {name} has no library sc_{name} in the build's links")
    for folder, linked in sorted(links.items()):
        for other in sorted(linked):
            if folder in rank and other in rank and rank[other] > rank[folder]:
                problems.append(f"the map and the links disagree: sc_{folder} links sc_{other}, "
                                f"which the map ranks above it")

    edges, modules = check_src(root, order, links, problems)
    shipped = check_shipped(root, problems)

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
    print(f"Layering: {len(edges)} include edges between {len(order)} layers, all along the build's links; "
          f"no circle inside a folder; {shipped} files of kit/ reach neither src/ nor tests/, and the test tools no src/")
    for folder, modules_in_order in orders.items():
        print(f"  src/{folder}: {' < '.join(modules_in_order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
