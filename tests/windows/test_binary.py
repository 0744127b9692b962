"""The DLL as the player's loader sees it, read from objdump -p: one export under the plug-in's file name, and
imports from Windows system libraries only, so that it loads on a machine with no MinGW run-time."""

import os
import re
import subprocess
import unittest

OBJDUMP = os.environ["TANNIX_OBJDUMP"]
DLL = os.environ["TANNIX_DLL"]

# What Windows itself ships and the plug-in may use.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "glu32.dll", "msvcrt.dll", "advapi32.dll"
}
# The MinGW run-time libraries, named so that a failure says what went wrong.
RUNTIME_PATTERN = re.compile(r"libgcc|libstdc\+\+|libwinpthread", re.IGNORECASE)


def private_headers():
    return subprocess.run([OBJDUMP, "-p", DLL], check=True, capture_output=True, text=True).stdout


def section(text, title):
    """The lines of one "The ... Tables" part of objdump's output."""
    match = re.search(rf"^The {title}.*?$(.*?)(?=^The |^PE File|^Sections:|\Z)", text, re.S | re.M)
    return match.group(1) if match else ""


class ExportsAndImports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headers = private_headers()
        cls.exports = section(cls.headers, "Export Tables")
        cls.imports = section(cls.headers, "Import Tables")

    def test_exports_exactly_winampVisGetHeader(self):
        names_table = self.exports.split("[Ordinal/Name Pointer] Table", 1)
        self.assertEqual(len(names_table), 2, self.exports)
        names = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", names_table[1], re.M)
        self.assertEqual(names, ["winampVisGetHeader"])
        address_entries = re.search(r"Export Address Table\s+([0-9a-fA-F]+)", self.exports)
        self.assertEqual(int(address_entries.group(1), 16), 1, "exports by ordinal only")

    def test_export_directory_names_the_plugin_file(self):
        self.assertRegex(self.exports, r"(?m)^Name\s+[0-9a-fA-F]+\s+vis_test\.dll\s*$")

    def test_imports_are_windows_system_libraries_only(self):
        imported = re.findall(r"DLL Name:\s*(\S+)", self.imports)
        self.assertIn("kernel32.dll", [name.lower() for name in imported], "import table not found")
        runtime = [name for name in imported if RUNTIME_PATTERN.search(name)]
        self.assertEqual(runtime, [], "MinGW run-time DLLs imported: link them statically")
        others = sorted(name for name in imported if name.lower() not in SYSTEM_DLLS)
        self.assertEqual(others, [], "imports outside the Windows system libraries")


if __name__ == "__main__":
    unittest.main(verbosity=2)
