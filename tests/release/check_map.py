#!/usr/bin/env python3
r"""Checks that the internals map names only what exists.

usage: check_map.py SOURCE_DIR [MAP]

Every name the map (default: SOURCE_DIR/docs/internals.md) writes in backquotes is checked:
- a path (it holds a '/' or ends in a source or document extension) must exist, as given from
  SOURCE_DIR, under src/ or tests/, or, for a bare file name, as a file anywhere under src/,
  tests/, examples/ or docs/;
- a test name, Suite.Name, must be defined by a TEST, TEST_F or TEST_P of the tests;
- a function, name() or ns::name(), and an identifier with an underscore, must appear as a
  word in the sources of src/ or tests/ (or, for a ctest name, in the tests' CMake files).

A table row that cites a test must cite one that tests the row's subject: the text of each test
it cites (its body, from its TEST line to its closing brace, and what of its file the body uses:
its fixture, the tables and helpers it names, and theirs) must mention at least one of the row's subject
terms, which are, outside the cited tests themselves,
- the names in backquotes that are neither tests nor paths, without their namespaces
  (`path_search::buffer_size` gives buffer_size, `name()` gives name), each as a word,
- the C escapes (`\0`, `\r`, `\x1a`) and the file names (`FLAG1.TXT`) in backquotes that are no
  path of the tree, each as itself,
- the numbers of two digits or more (32,767 is 32767), each as a number (F6505 and 259u count)
  or as the name of a constant src/ defines as that number.
A row that cites a test and names none of these fails too: its subject must be written in it.
Exit status 0 when all exist and every row's tests test its subject, 1 with the list of what
does not.
"""
import os
import re
import sys

PATH_EXTENSIONS = (".h", ".cpp", ".py", ".sh", ".md", ".txt", ".cmd", ".xml", ".sub", ".wsb")
TEST_NAME = re.compile(r"^([A-Za-z_]\w*)\.([A-Z]\w*[a-z]\w*)$")
FUNCTION = re.compile(r"^(?:\w+::)*(\w+)\(\)$")
IDENTIFIER = re.compile(r"^(?:\w+::)*([a-z]\w*_\w*)$")


def files_under(root, folders, extensions):
    for folder in folders:
        for here, _, names in os.walk(os.path.join(root, folder)):
            if "corpus" in here.split(os.sep):
                continue
            for name in names:
                if name.endswith(extensions):
                    yield os.path.join(here, name)


def skip(code, i):
    """The index past the comment or the character, string or raw string literal that starts at
    i, or i when none does."""
    c = code[i]
    if code.startswith("//", i):
        end = code.find("\n", i)
        return len(code) if end < 0 else end
    if code.startswith("/*", i):
        return code.index("*/", i) + 2
    if c == '"' and code[i - 1 : i] == "R" and not re.match(r"\w", code[i - 2 : i - 1]):
        delimiter = code[i + 1 : code.index("(", i)]
        return code.index(")" + delimiter + '"', i) + len(delimiter) + 2
    if c in "\"'" and not (c == "'" and re.match(r"\w", code[i - 1 : i])):  # 1'000 is a number
        j = i + 1
        while code[j] != c:
            j += 2 if code[j] == "\\" else 1
        return j + 1
    return i


def pieces(code):
    """The (start, end) of each declaration or definition of code at file or namespace scope,
    up to its ';' or its closing brace: a TEST with its body, a table, a helper, a fixture."""
    found, start, depth, i = [], 0, 0, 0
    namespace_braces = []  # for each brace open: whether it opens a namespace
    while i < len(code):
        if (after := skip(code, i)) != i:
            i = after
            continue
        c = code[i]
        if c == "{":
            opens = depth == 0 and re.search(r"\bnamespace\b[\w:\s]*$", code[start:i]) is not None
            namespace_braces.append(opens)
            if opens:
                start = i + 1
            else:
                depth += 1
        elif c == "}":
            if namespace_braces.pop():
                start = i + 1
            else:
                depth -= 1
                if depth == 0:
                    found.append((start, i + 1))
                    start = i + 1
        elif c == ";" and depth == 0:
            found.append((start, i + 1))
            start = i + 1
        i += 1
    return found


def piece_name(text):
    """The name a piece defines: its class, alias, table, constant or function."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"^\s*#.*$", " ", text, flags=re.M)
    text = re.sub(r"\btemplate\s*<[^>]*>", " ", text)
    m = re.match(r"\s*(?:class|struct|union|enum(?:\s+class)?|using)\s+(\w+)", text)
    if m:
        return m.group(1)
    names = re.findall(r"[A-Za-z_]\w*", re.split(r"[=({;\[]", text, maxsplit=1)[0])
    return names[-1] if names else None


TEST_MACRO = re.compile(r"^\s*(?:(?://|/\*).*\n\s*)*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)")


def test_texts(sources):
    """Each test's text by (suite, name): its body, from its TEST line to its closing brace, and
    what of its file the body uses, at any depth (its fixture, the tables and helpers it names,
    and theirs)."""
    texts = {}
    for path, code in sources.items():
        if os.sep + "release" + os.sep in path or os.sep + "layers" + os.sep in path:
            continue  # the checks' own small trees are no tests
        tests, named = {}, {}
        for start, end in pieces(code):
            text = code[start:end]
            if m := TEST_MACRO.match(text):
                tests[m.groups()] = text
            elif name := piece_name(text):
                named[name] = named.get(name, "") + text
        for test, body in tests.items():
            used, text, words = set(), body, {test[0]} | set(re.findall(r"\w+", body))
            while more := (words & named.keys()) - used:
                used |= more
                added = "".join(named[n] for n in sorted(more))
                text += "\n" + added
                words |= set(re.findall(r"\w+", added))
            texts[test] = text
    return texts


def constants(sources):
    """The names of the constants src/ defines as a number, by the number."""
    named = {}
    for path, code in sources.items():
        if (os.sep + "src" + os.sep) in path:
            for name, value in re.findall(r"\bconstexpr\b[^=;(]*\b(\w+)\s*=\s*(\d+)\s*;", code):
                named.setdefault(value, set()).add(name)
    return named


ESCAPE = re.compile(r"\\(?:x[0-9A-Fa-f]{2}|[0nr])")


def row_subject(cells):
    """The subject terms of a row's cells (the cited tests left out): the names, C escapes and file
    names in backquotes that are no path, and the numbers of two digits or more."""
    text = " | ".join(cells)
    names, literals = set(), set()
    for span in re.findall(r"`([^`\n]+)`", text):
        if "/" in span or span.endswith(PATH_EXTENSIONS):
            continue
        if re.fullmatch(r"(?:\w+::)*\w+(?:\(\))?", span):
            names.add(re.sub(r"\w+::|\(\)", "", span))
        elif ESCAPE.fullmatch(span) or re.fullmatch(r"[\w.]+", span):
            literals.add(span)
    prose = re.sub(r"`[^`\n]+`", " ", text)
    numbers = {n.replace(",", "") for n in re.findall(r"(?<![\w.])\d{1,3}(?:,\d{3})+(?!\d)|\d{2,}", prose)}
    return names, literals, numbers


def mentions(text, subject, named):
    """Whether a test's text mentions a subject term: a name as a word, an escape as itself, a
    number as itself (F6505 and 259u count) or as the name of a constant src/ defines as it
    (rte::value_too_long for 6505)."""
    names, literals, numbers = subject
    names = names | {name for n in numbers for name in named.get(n, ())}
    return (any(re.search(r"\b" + re.escape(w) + r"\b", text) for w in names)
            or any(literal in text for literal in literals)
            or any(re.search(r"(?<![\d.])" + n + r"(?!\.?\d)", text) for n in numbers))


CITED_TEST = r"`([A-Za-z_]\w*)\.([A-Z]\w*[a-z]\w*)`"


def rows_citing_unrelated_tests(map_text, texts, named):
    """A line for each row that cites tests but names no subject, and for each test a row cites
    whose text mentions none of the row's subject."""
    out = []
    for line in map_text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        cited = [test for c in cells for test in re.findall(CITED_TEST, c)]
        if not line.startswith("|") or not cited:
            continue
        subject = row_subject([re.sub(CITED_TEST, " ", c) for c in cells])
        if not any(subject):
            out.append(f"row {cells[0][:60]!r} cites tests but names no subject (a name in backquotes or a number)")
            continue
        for test in cited:
            if test in texts and not mentions(texts[test], subject, named):
                terms = ", ".join(sorted(subject[0]) + sorted(subject[1]) + sorted(subject[2]))
                out.append(f"row {cells[0][:60]!r}: test {'.'.join(test)} mentions none of {terms}")
    return out


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    map_path = argv[2] if len(argv) == 3 else os.path.join(root, "docs", "internals.md")
    with open(map_path, encoding="utf-8") as f:
        names = sorted(set(re.findall(r"`([^`\n]+)`", f.read())))

    sources = {}
    for path in files_under(root, ["src", "tests"], (".h", ".cpp")):
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[path] = f.read()
    code = "\n".join(sources.values())
    tests = set(re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", code))
    # ctest names are defined in the CMake files.
    for path in files_under(root, ["tests"], ("CMakeLists.txt", ".cmake")):
        with open(path, encoding="utf-8") as f:
            code += "\n" + f.read()
    basenames = {os.path.basename(p) for p in files_under(root, ["src", "tests", "examples", "docs"], PATH_EXTENSIONS)}

    missing = []
    with open(map_path, encoding="utf-8") as f:
        missing += rows_citing_unrelated_tests(f.read(), test_texts(sources), constants(sources))
    for name in names:
        if " " in name:
            continue
        if TEST_NAME.match(name) and not name.endswith(PATH_EXTENSIONS):
            if TEST_NAME.match(name).groups() not in tests:
                missing.append(f"test {name}")
        elif ("/" in name or name.endswith(PATH_EXTENSIONS)) and re.fullmatch(r"[\w./-]+", name) and name[0] not in "./":
            candidates = [os.path.join(root, name), os.path.join(root, "src", name), os.path.join(root, "tests", name)]
            if not any(os.path.exists(c) for c in candidates) and ("/" in name or name not in basenames):
                missing.append(f"path {name}")
        elif (m := FUNCTION.match(name) or IDENTIFIER.match(name)):
            if not re.search(r"\b" + re.escape(m.group(1)) + r"\b", code):
                missing.append(f"name {name}")
    if missing:
        print(f"{map_path} names what does not exist, or a test that does not test its row:")
        for m in missing:
            print("  " + m)
        return 1
    print(f"{map_path}: all {len(names)} names in backquotes checked; every path, test and function exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
