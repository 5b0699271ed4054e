#!/usr/bin/env python3
"""The release check itself must fail where a build is unfit to ship.

usage: check_exe_test.py VERSION [X64_EXE]

The manifest and section rules run on texts made here. With a built x64 setcontrol.exe, that
file is also damaged in one place per case (in memory) and each damage must give exactly its
own problem; without one those cases are skipped.
"""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe  # noqa: E402

GOOD_MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>
    <requestedExecutionLevel level="{level}" uiAccess="false"/>
  </requestedPrivileges></security></trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1"><application>
    <supportedOS Id="{{35138b9a-5d96-4fbd-8e2d-a2440225f93a}}"/>
    <supportedOS Id="{{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}}"/>
    <supportedOS Id="{{1f676c76-80e1-4239-95bb-83d0f6d0da78}}"/>
    {last_os}
  </application></compatibility>
  {settings}
</assembly>
"""
WINDOWS_10_11 = '<supportedOS Id="{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}"/>'
CODE_PAGE = ('<application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>'
             '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8'
             '</activeCodePage></windowsSettings></application>')


def manifest(level="asInvoker", last_os=WINDOWS_10_11, settings=""):
    return GOOD_MANIFEST.format(level=level, last_os=last_os, settings=settings).encode()


VERSION = sys.argv.pop(1)
EXE = sys.argv.pop(1) if len(sys.argv) > 1 else None


class ManifestRules(unittest.TestCase):
    def test_table(self):
        rows = [
            ("good, ids in upper case", manifest(), []),
            ("administrator", manifest(level="requireAdministrator"),
             ["manifest execution level is ['requireAdministrator'], not ['asInvoker']"]),
            ("no Windows 10 and 11 id", manifest(last_os=""),
             ["manifest does not declare Windows 10 ({8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a})",
              "manifest does not declare Windows 11 ({8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a})"]),
            ("Vista in place of 10 and 11",
             manifest(last_os='<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>'),
             ["manifest does not declare Windows 10 ({8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a})",
              "manifest does not declare Windows 11 ({8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a})"]),
            ("active code page", manifest(settings=CODE_PAGE), ["manifest sets an active code page"]),
            ("no execution level", manifest().replace(b'level="asInvoker" ', b""),
             ["manifest execution level is [None], not ['asInvoker']"]),
        ]
        for name, text, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_exe.manifest_problems(text), expected)

    def test_not_xml(self):
        problems = check_exe.manifest_problems(b"<assembly>")
        self.assertEqual(len(problems), 1)
        self.assertTrue(problems[0].startswith("manifest is not well-formed XML: "), problems)


class SectionRules(unittest.TestCase):
    def test_table(self):
        rows = [
            ("stripped", [".text", ".rdata", ".rsrc", ".reloc"], 0, 0, []),
            ("debug info", [".text", ".debug_info", ".zdebug_line"], 0, 0,
             ["debug section .debug_info present", "debug section .zdebug_line present"]),
            ("unresolved long name", [".text", "/4"], 0, 0, ["section /4 with a long name present"]),
            ("symbols", [".text"], 12, 0x9000, ["symbol table present (12 symbols)"]),
        ]
        for name, names, count, table, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_exe.section_problems(names, count, table), expected)


@unittest.skipUnless(EXE and os.path.exists(EXE), "no built x64 setcontrol.exe to damage")
class DamagedExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(EXE, "rb") as f:
            cls.good = f.read()

    def replaced(self, old, new):
        self.assertEqual(len(old), len(new))
        self.assertEqual(self.good.count(old), 1, old)
        return self.good.replace(old, new)

    def resource_type_changed(self, type_id, new_id):
        pe = check_exe.Pe(self.good)
        base = pe.offset(pe.resource_rva)
        named, ids = struct.unpack_from("<HH", self.good, base + 12)
        data = bytearray(self.good)
        for i in range(named + ids):
            at = base + 16 + 8 * i
            if struct.unpack_from("<I", data, at)[0] == type_id:
                struct.pack_into("<I", data, at, new_id)
                return bytes(data)
        self.fail(f"no resource of type {type_id}")

    def test_good_build_passes(self):
        self.assertEqual(check_exe.exe_problems(self.good, "x64", VERSION), [])

    def test_damage_table(self):
        pe_at = struct.unpack_from("<I", self.good, 0x3C)[0]
        stamped = bytearray(self.good)
        struct.pack_into("<I", stamped, pe_at + 8, 0x65000000)
        rows = [
            ("time stamp", bytes(stamped), "x64", ["PE header time stamp 0x65000000: builds would differ"]),
            ("debug section", self.replaced(b".tls\0\0\0\0", b".debug_t"), "x64",
             ["debug section .debug_t present"]),
            ("no manifest", self.resource_type_changed(24, 23), "x64", ["no manifest resource"]),
            ("no version resource", self.resource_type_changed(16, 17), "x64", ["no version resource"]),
            ("another execution level", self.replaced(b'"asInvoker"', b'"asCaller!"'), "x64",
             ["manifest execution level is ['asCaller!'], not ['asInvoker']"]),
            ("Windows 8.1 id changed", self.replaced(b"{1f676c76-", b"{1f676c77-"), "x64",
             ["manifest does not declare Windows 8.1 ({1f676c76-80e1-4239-95bb-83d0f6d0da78})"]),
            ("description changed",
             self.replaced("Batch controller".encode("utf-16-le"), "Batch kontroller".encode("utf-16-le")), "x64",
             ["version string FileDescription is 'Batch kontroller for the KVRA calculation tool chain', "
              "not 'Batch controller for the KVRA calculation tool chain'"]),
            ("wrong architecture", self.good, "x86", ["machine 0x8664, not x86 (0x14c)"]),
            ("too large", self.good + bytes(256 * 1024), "x64", [f"{len(self.good) + 256 * 1024} bytes, over 262144"]),
        ]
        for name, data, arch, expected in rows:
            with self.subTest(name):
                self.assertEqual(check_exe.exe_problems(data, arch, VERSION), expected)

    def test_the_controller_is_not_its_check(self):
        # Each program is held to its own name and description, and only the controller to the size.
        check_strings = check_exe.PROGRAM_STRINGS["setcontrol-check.exe"]
        self.assertEqual(
            check_exe.exe_problems(self.good + bytes(256 * 1024), "x64", VERSION, check_strings, size_limited=False),
            ["version string FileDescription is 'Batch controller for the KVRA calculation tool chain', "
             "not 'Pre-flight check for the KVRA batch controller'",
             "version string InternalName is 'setcontrol', not 'setcontrol-check'",
             "version string OriginalFilename is 'setcontrol.exe', not 'setcontrol-check.exe'"])

    def test_other_version(self):
        problems = check_exe.exe_problems(self.good, "x64", "99.98.97")
        self.assertEqual(len(problems), 3, problems)
        self.assertTrue(problems[0].startswith("fixed version numbers "), problems)
        self.assertTrue(problems[0].endswith(", not (6488162, 6356992) (99.98.97)"), problems)
        self.assertEqual(problems[1:], [f"version string FileVersion is '{VERSION}', not '99.98.97'",
                                        f"version string ProductVersion is '{VERSION}', not '99.98.97'"])

if __name__ == "__main__":
    unittest.main()
