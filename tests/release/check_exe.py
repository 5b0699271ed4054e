#!/usr/bin/env python3
"""Checks that built setcontrol.exe and setcontrol-check.exe files are fit to ship.

usage: check_exe.py --version X.Y.Z [--skip-missing] ARCH=EXE ...   (ARCH is x64 or x86)

Each file must be a PE of its architecture with no debug sections, no symbol table and no time
stamp; carry a version resource with the product's strings and the version X.Y.Z; and carry an
application manifest that runs the program as its invoker, declares Windows 7, 8, 8.1, 10 and 11,
and sets no active code page. The x64 controller must be at most 256 KiB.

Exit status: 0 when every file passes; 1 with the problems listed; with --skip-missing, 77 (a
skip for ctest) when no file has a problem but some file is not there (its build folder is
missing).
"""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

MACHINES = {"x64": 0x8664, "x86": 0x014C}
X64_SIZE_LIMIT = 256 * 1024

RT_VERSION = 16
RT_MANIFEST = 24

# The version resource's strings, as the product states them.
PRODUCT_STRINGS = {
    "ProductName": "setcontrol",
    "FileDescription": "Batch controller for the KVRA calculation tool chain",
    "InternalName": "setcontrol",
    "OriginalFilename": "setcontrol.exe",
    "LegalCopyright": "Copyright (C) 2026 The setcontrol developers",
}
# Those of each program the product ships, by its file name.
PROGRAM_STRINGS = {
    "setcontrol.exe": PRODUCT_STRINGS,
    "setcontrol-check.exe": dict(PRODUCT_STRINGS, InternalName="setcontrol-check",
                                 OriginalFilename="setcontrol-check.exe",
                                 FileDescription="Pre-flight check for the KVRA batch controller"),
}

# supportedOS ids, as Windows defines them; Windows 10 and 11 share one.
SUPPORTED_OS = {
    "Windows 7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "Windows 8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "Windows 8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "Windows 10": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
    "Windows 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


class PeError(Exception):
    pass


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def manifest_problems(text):
    """What is wrong with an application manifest (bytes), as a list of texts."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as e:
        return [f"manifest is not well-formed XML: {e}"]
    problems = []
    levels = [e.get("level") for e in root.iter() if local_name(e.tag) == "requestedExecutionLevel"]
    if levels != ["asInvoker"]:
        problems.append(f"manifest execution level is {levels}, not ['asInvoker']")
    ids = {(e.get("Id") or "").lower() for e in root.iter() if local_name(e.tag) == "supportedOS"}
    for system, guid in SUPPORTED_OS.items():
        if guid not in ids:
            problems.append(f"manifest does not declare {system} ({guid})")
    if any(local_name(e.tag).lower() == "activecodepage" for e in root.iter()):
        problems.append("manifest sets an active code page")
    return problems


def section_problems(names, symbol_count, symbol_table):
    """Debug sections or a symbol table left in the image."""
    problems = [f"debug section {n} present" for n in names if n.startswith((".debug", ".zdebug"))]
    # A long name without the string table that holds it: only unstripped sections have those.
    problems += [f"section {n} with a long name present" for n in names if n.startswith("/")]
    if symbol_table or symbol_count:
        problems.append(f"symbol table present ({symbol_count} symbols)")
    return problems


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        (self.machine, count, self.timestamp, self.symbol_table, self.symbol_count,
         optional_size, _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
        if directories < optional:
            raise PeError(f"unknown optional header magic {magic:#x}")
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
        strings = self.symbol_table + 18 * self.symbol_count
        self.sections = []
        for i in range(count):
            at = optional + optional_size + 40 * i
            raw_name = data[at:at + 8].rstrip(b"\0").decode("latin-1")
            if raw_name.startswith("/") and self.symbol_table:  # a long name in the string table
                start = strings + int(raw_name[1:])
                raw_name = data[start:data.index(b"\0", start)].decode("latin-1")
            virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((raw_name, address, max(virtual_size, raw_size), raw_at))

    def offset(self, rva):
        for _, address, size, raw_at in self.sections:
            if address <= rva < address + size:
                return raw_at + rva - address
        raise PeError(f"address {rva:#x} is in no section")

    def resource(self, type_id):
        """The bytes of the first resource of a type, or None."""
        if not self.resource_rva:
            return None
        base = self.offset(self.resource_rva)

        def entries(at):
            named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
            return [struct.unpack_from("<II", self.data, base + at + 16 + 8 * i) for i in range(named + ids)]

        level = [e for e in entries(0) if e[0] == type_id]
        if not level:
            return None
        target = level[0][1]
        while target & 0x80000000:  # name, then language
            below = entries(target & 0x7FFFFFFF)
            if not below:
                return None
            target = below[0][1]
        rva, size = struct.unpack_from("<II", self.data, base + target)
        at = self.offset(rva)
        return self.data[at:at + size]


def align4(n):
    return (n + 3) & ~3


def version_block(data, at):
    """One block of a version resource: (key, value, children) and where it ends."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    p = align4(key_end + 2)
    size = value_length * 2 if kind == 1 else value_length
    value = data[p:p + size]
    if kind == 1:
        value = value.decode("utf-16-le").rstrip("\0")
    p = align4(p + size)
    children = []
    while p < end:
        child, p = version_block(data, p)
        children.append(child)
        p = align4(p)
    return (key, value, children), end


def version_problems(data, version, product_strings=PRODUCT_STRINGS):
    """What is wrong with a version resource (bytes) for the version X.Y.Z."""
    try:
        (key, fixed, children), _ = version_block(data, 0)
    except (struct.error, UnicodeDecodeError) as e:
        return [f"version resource cannot be read ({e})"]
    problems = []
    if key != "VS_VERSION_INFO" or len(fixed) < 52 or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        return ["version resource has no fixed file information"]
    major, minor, patch = (int(n) for n in version.split("."))
    wanted = ((major << 16) | minor, patch << 16)
    file_version = struct.unpack_from("<II", fixed, 8)
    product_version = struct.unpack_from("<II", fixed, 16)
    if file_version != wanted or product_version != wanted:
        problems.append(f"fixed version numbers {file_version}/{product_version}, not {wanted} ({version})")
    strings = {}
    for name, _, tables in children:
        if name == "StringFileInfo":
            for _, _, entries in tables:
                strings.update({k: v for k, v, _ in entries})
    wanted_strings = dict(product_strings, FileVersion=version, ProductVersion=version)
    for name, text in wanted_strings.items():
        if strings.get(name) != text:
            problems.append(f"version string {name} is {strings.get(name)!r}, not {text!r}")
    return problems


def exe_problems(data, arch, version, product_strings=PRODUCT_STRINGS, size_limited=True):
    try:
        pe = Pe(data)
        problems = []
        if pe.machine != MACHINES[arch]:
            problems.append(f"machine {pe.machine:#x}, not {arch} ({MACHINES[arch]:#x})")
        if pe.timestamp != 0:
            problems.append(f"PE header time stamp {pe.timestamp:#x}: builds would differ")
        problems += section_problems([s[0] for s in pe.sections], pe.symbol_count, pe.symbol_table)
        if size_limited and arch == "x64" and len(data) > X64_SIZE_LIMIT:
            problems.append(f"{len(data)} bytes, over {X64_SIZE_LIMIT}")
        info = pe.resource(RT_VERSION)
        problems += ["no version resource"] if info is None else version_problems(info, version, product_strings)
        manifest = pe.resource(RT_MANIFEST)
        problems += ["no manifest resource"] if manifest is None else manifest_problems(manifest)
        return problems
    except (PeError, struct.error, ValueError) as e:
        return [f"not a readable PE file ({e})"]


def main(argv):
    args = argv[1:]
    skip_missing = "--skip-missing" in args
    args = [a for a in args if a != "--skip-missing"]
    if len(args) < 3 or args[0] != "--version":
        print(__doc__, file=sys.stderr)
        return 2
    version, files = args[1], args[2:]
    failed = missing = False
    for item in files:
        arch, _, path = item.partition("=")
        if arch not in MACHINES or not path:
            print(f"bad argument {item!r}: expected x64=EXE or x86=EXE", file=sys.stderr)
            return 2
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            print(f"{arch}: {path} is missing (its Windows build folder has not been built)")
            missing = True
            continue
        name = os.path.basename(path).lower()
        # The size limit is the controller's own; its check may be larger.
        problems = exe_problems(data, arch, version, PROGRAM_STRINGS.get(name, PRODUCT_STRINGS),
                                size_limited=name != "setcontrol-check.exe")
        for p in problems:
            print(f"{arch}: {path}: {p}")
        if not problems:
            print(f"{arch}: {path}: {len(data)} bytes, stripped, no time stamp, "
                  f"version resource {version}, manifest asInvoker for Windows 7 to 11, no code page")
        failed = failed or bool(problems)
    if failed:
        return 1
    if missing:
        if skip_missing:
            print("skipped: build the Windows programs first (scripts/build.sh)")
            return 77
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
