"""The records the plug-in hands its host, and Config before any Init: one run of the winhost, which reads the
header and module, asks getModule for three indexes and calls Config and nothing else. Also what the winhost
refuses to run, since every other test trusts its exit code."""

import shutil
import tempfile
import unittest

from wine_session import main, run_host, run_winhost_in
from win32_values import MB_ICONMASK, MB_OK, MB_TYPEMASK


class RecordsAndConfig(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.report = run_host("--get-module", "0", "--get-module", "1", "--get-module", "-1", "--config-only")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.report.folder, ignore_errors=True)

    def test_host_ran_as_asked(self):
        self.assertEqual(self.report.returncode, 0, self.report.stderr)
        self.assertEqual(self.report.all("hook", patched="no"), [], "calls the host could not catch")

    def test_header(self):
        header = self.report.one("header")
        self.assertEqual(int(header["version"], 16), 0x101)
        self.assertEqual(header["description"], "Vellumbra Visualisation plugin for winamp")

    def test_module_as_loaded(self):
        module = self.report.one("module")
        expected = {
            "description": "Vellumbra Tannix 2.0b",
            "latencyMs": "1",
            "delayMs": "1",
            "spectrumNch": "2",
            "waveformNch": "2",
            "userData": "null",
            "Config": "set",
            "Init": "set",
            "Render": "set",
            "Quit": "set",
        }
        self.assertEqual({key: module.get(key) for key in expected}, expected)

    def test_get_module_gives_one_module(self):
        cases = [("0", "set", "yes"), ("1", "null", "no"), ("-1", "null", "no")]
        for index, result, same in cases:
            with self.subTest(index=index):
                got = self.report.one("getmodule", index=index)
                self.assertEqual((got["result"], got["module0"]), (result, same))

    def test_config_shows_the_about_box_owned_by_the_host(self):
        box = self.report.one("messagebox")
        self.assertEqual(box["caption"], "Configuration")
        self.assertEqual(box["phase"], "config")
        self.assertEqual(box["owner"], "host")
        style = int(box["style"], 16)
        self.assertEqual(style & MB_TYPEMASK, MB_OK)
        self.assertEqual(style & MB_ICONMASK, 0, "no icon")
        self.assertIn("Tannix", box["text"])

    def test_config_does_nothing_else(self):
        self.assertEqual(self.report.one("config")["window"], "no")
        others = ("registerclass", "displaymode", "cursor", "saveframe", "title", "init")
        touched = [n for n in self.report.names() if n in others]
        self.assertEqual(touched, [])


class HostRefusals(unittest.TestCase):
    # arguments, the start of the one line on stderr
    USER32 = "C:/windows/system32/user32.dll"
    CASES = [
        (["--frames", "3"], "tannix-winhost: --plugin is required"),
        (["--plugin", "x.dll", "--frames", "many"], "tannix-winhost: bad value for --frames"),
        (["--plugin", "x.dll", "--answer", "Problem=maybe"], "tannix-winhost: bad value for --answer"),
        (["--plugin", "Z:/nonexistent/vis_test.dll"], "tannix-winhost: cannot load"),
        (["--plugin", USER32], f"tannix-winhost: {USER32} has no winampVisGetHeader"),
    ]

    def test_bad_arguments_and_unusable_dlls_exit_2_with_one_line(self):
        with tempfile.TemporaryDirectory(prefix="tannix-winhost-") as folder:
            for args, message in self.CASES:
                with self.subTest(args=args):
                    run = run_winhost_in(folder, *args)
                    self.assertEqual(run.returncode, 2)
                    self.assertEqual(run.events, [])
                    self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                    self.assertTrue(run.stderr.startswith(message), run.stderr)


if __name__ == "__main__":
    main()
