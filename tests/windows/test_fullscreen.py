"""Init answered Yes to the fullscreen question. With the display mode granted: the mode request, a popup
window and a hidden cursor, and after Quit the desktop mode and the cursor restored. With the mode refused:
the "Problem" question, whose Yes goes on windowed and whose No ends Init with nothing left behind."""

import shutil
import unittest

from wine_session import run_host
from win32_values import (
    CDS_FULLSCREEN,
    DM_BITSPERPEL,
    DM_PELSHEIGHT,
    DM_PELSWIDTH,
    MB_ICONEXCLAMATION,
    MB_ICONMASK,
    MB_TYPEMASK,
    MB_YESNO,
    WS_CAPTION,
    WS_CLIPCHILDREN,
    WS_CLIPSIBLINGS,
    WS_EX_APPWINDOW,
    WS_EX_WINDOWEDGE,
    WS_OVERLAPPEDWINDOW,
    WS_POPUP,
    WS_THICKFRAME,
)

SETTINGS = "[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n"
PROBLEM_TEXT = "Fullscreen device not available , Do you want to start in a windowed mode?"
YES_FULLSCREEN = ("--answer", "Start FullScreen?=yes")


def styles(window):
    return int(window["style"], 16), int(window["exstyle"], 16)


class FullscreenGranted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.report = run_host(*YES_FULLSCREEN, "--display-mode", "accept", "--frames", "3", ini=SETTINGS)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.report.folder, ignore_errors=True)

    def test_init_asks_registers_changes_mode_then_hides_cursor(self):
        self.assertEqual(self.report.returncode, 0, self.report.stderr)
        init_steps = [n for n, f in self.report.events if f.get("phase") == "init"]
        self.assertEqual(init_steps, ["messagebox", "registerclass", "displaymode", "cursor"])
        self.assertEqual(self.report.one("init")["result"], "0")
        self.assertEqual(self.report.one("cursor", phase="init")["show"], "no")

    def test_one_mode_request_for_the_settings_size(self):
        request = self.report.one("displaymode", phase="init")
        self.assertEqual(request["mode"], "set")
        got = {k: int(request[k], 0) for k in ("dmSize", "width", "height", "bits", "fields", "flags")}
        expected = {
            "dmSize": 156,
            "width": 1280,
            "height": 720,
            "bits": 32,
            "fields": DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT,
            "flags": CDS_FULLSCREEN,
        }
        self.assertEqual(got, expected)

    def test_popup_window_of_the_settings_size(self):
        window = self.report.one("window")
        self.assertEqual((window["width"], window["height"], window["owner"]), ("1280", "720", "host"))
        style, exstyle = styles(window)
        wanted = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
        self.assertEqual(style & wanted, wanted, hex(style))
        self.assertEqual(style & (WS_CAPTION | WS_THICKFRAME), 0, hex(style))
        self.assertEqual(exstyle & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE), WS_EX_APPWINDOW)

    def test_quit_restores_desktop_mode_and_cursor(self):
        reset = self.report.one("displaymode", phase="quit")
        self.assertEqual((reset["mode"], int(reset["flags"], 16)), ("null", 0))
        hidden, shown = self.report.one("cursor", phase="init"), self.report.one("cursor", phase="quit")
        self.assertEqual(shown["show"], "yes")
        self.assertEqual(int(shown["count"]), int(hidden["count"]) + 1, "cursor shown as often as hidden")
        self.assertEqual(len(self.report.all("displaymode")), 2)
        after = self.report.one("afterquit")
        self.assertEqual((after["window"], after["class"]), ("no", "no"))


class FullscreenRefused(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        refuse = (*YES_FULLSCREEN, "--display-mode", "refuse", "--frames", "2")
        cls.windowed = run_host(*refuse, "--answer", "Problem=yes")
        # Cycle 1 answers No and fails; cycle 2 answers Yes and must come up as if nothing had happened.
        cls.declined = run_host(*refuse, "--answer", "Problem=no", "--answer", "Problem=yes", "--cycles", "2")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.windowed.folder, ignore_errors=True)
        shutil.rmtree(cls.declined.folder, ignore_errors=True)

    def test_problem_question_follows_the_refused_request(self):
        for name, run in (("windowed", self.windowed), ("declined", self.declined)):
            with self.subTest(run=name):
                self.assertEqual(run.returncode, 0, run.stderr)
                init_steps = [n for n, f in run.events if f.get("cycle") == "1" and f.get("phase") == "init"]
                self.assertEqual(init_steps, ["messagebox", "registerclass", "displaymode", "messagebox"])
                self.assertEqual(run.all("displaymode", cycle="1")[0]["result"], "-2")
                box = run.one("messagebox", cycle="1", caption="Problem")
                self.assertEqual(box["text"], PROBLEM_TEXT)
                self.assertEqual(box["owner"], "none")
                style = int(box["style"], 16)
                self.assertEqual((style & MB_TYPEMASK, style & MB_ICONMASK), (MB_YESNO, MB_ICONEXCLAMATION))

    def test_yes_goes_on_in_a_framed_window(self):
        run = self.windowed
        self.assertEqual(run.one("init")["result"], "0")
        window = run.one("window")
        self.assertEqual((window["width"], window["height"]), ("1024", "768"))
        style, _ = styles(window)
        self.assertEqual(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW, hex(style))
        self.assertEqual(style & WS_POPUP, 0)
        self.assertEqual([r["result"] for r in run.all("render")], ["0", "0"])
        # The mode never changed, so there is nothing to restore.
        self.assertEqual(len(run.all("displaymode")), 1)
        self.assertEqual(run.all("cursor"), [])

    def test_no_ends_init_leaving_nothing_behind(self):
        run = self.declined
        self.assertEqual(run.one("init", cycle="1")["result"], "1")
        self.assertEqual(run.all("window", cycle="1"), [])
        self.assertEqual(run.all("render", cycle="1"), [])
        after = run.one("afterfailedinit", cycle="1")
        self.assertEqual((after["window"], after["class"]), ("no", "no"), run.transcript())
        self.assertEqual(len(run.all("displaymode", cycle="1")), 1, "no mode change after the refusal")
        self.assertEqual(run.all("cursor", cycle="1"), [])

    def test_a_later_init_still_works(self):
        run = self.declined
        self.assertEqual(run.one("init", cycle="2")["result"], "0")
        self.assertEqual(run.one("window", cycle="2")["found"], "yes")
        self.assertEqual([r["result"] for r in run.all("render", cycle="2")], ["0", "0"])
        after = run.one("afterquit", cycle="2")
        self.assertEqual((after["window"], after["class"]), ("no", "no"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
