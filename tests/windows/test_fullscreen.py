"""Init answered Yes to the fullscreen question. With the display mode granted: the mode request, a popup
window and a hidden cursor, and after Quit the desktop mode and the cursor restored. With the mode refused:
the "Problem" question, whose Yes goes on windowed and whose No ends Init with nothing left behind.

Each case runs twice over: once with the host's stand-in answering the request without touching the display,
and once with the request passed on to Wine, as a player's plug-in meets it. Wine under Xvfb offers the
screen's own size and no other (at 32, 16 and 8 bits): on the 1024 x 768 screen it grants the plug-in's
default mode, which is the mode the screen is already in, and on the large screen it refuses it with
DISP_CHANGE_BADMODE."""

import shutil
import unittest

from wine_session import DEFAULT_SIZE, LARGE, main, run_host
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

SECTION = "[Vellumbra Tannix 2.0b]\n"
PROBLEM_TEXT = "Fullscreen device not available , Do you want to start in a windowed mode?"
YES_FULLSCREEN = ("--answer", "Start FullScreen?=yes")


def styles(window):
    return int(window["style"], 16), int(window["exstyle"], 16)


def mode_now(event):
    """The display mode in force after a mode request, as the host read it back."""
    return tuple(int(event[k]) for k in ("nowWidth", "nowHeight", "nowBits"))


# case, --display-mode, screen, plugin.ini, the size asked for, the display mode in force while the plug-in
# runs and after Quit
GRANTED = [
    ("host accepts", "accept", LARGE, SECTION + "width=1280\nheight=720\n", (1280, 720), (1920, 1200, 32), (1920, 1200, 32)),
    ("Wine grants", "real", DEFAULT_SIZE, SECTION + "width=1024\nheight=768\n", (1024, 768), (1024, 768, 32), (1024, 768, 32)),
]


class FullscreenGranted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runs = {}
        for name, policy, screen, ini, _, _, _ in GRANTED:
            cls.runs[name] = run_host(*YES_FULLSCREEN, "--display-mode", policy, "--frames", "3", ini=ini, screen=screen)

    @classmethod
    def tearDownClass(cls):
        for run in cls.runs.values():
            shutil.rmtree(run.folder, ignore_errors=True)

    def each_case(self):
        """(case name, run, size asked for, mode while running, mode after Quit) for every case."""
        return [(name, self.runs[name], size, running, after) for name, _, _, _, size, running, after in GRANTED]

    def test_init_asks_registers_changes_mode_then_hides_cursor(self):
        for name, run, _, _, _ in self.each_case():
            with self.subTest(case=name):
                self.assertEqual(run.returncode, 0, run.stderr)
                init_steps = [n for n, f in run.events if f.get("phase") == "init"]
                self.assertEqual(init_steps, ["messagebox", "registerclass", "displaymode", "cursor"], run.transcript())
                self.assertEqual(run.one("init")["result"], "0")
                hidden = run.one("cursor", phase="init")
                self.assertEqual((hidden["show"], hidden["count"]), ("no", "-1"))

    def test_one_mode_request_for_the_settings_size(self):
        for name, run, (width, height), running, _ in self.each_case():
            with self.subTest(case=name):
                request = run.one("displaymode", phase="init")
                self.assertEqual(request["mode"], "set")
                got = {k: int(request[k], 0) for k in ("dmSize", "width", "height", "bits", "fields", "flags", "result")}
                expected = {
                    "dmSize": 156,
                    "width": width,
                    "height": height,
                    "bits": 32,
                    "fields": DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT,
                    "flags": CDS_FULLSCREEN,
                    "result": 0,
                }
                self.assertEqual(got, expected)
                self.assertEqual(mode_now(request), running)

    def test_popup_window_of_the_settings_size(self):
        for name, run, (width, height), _, _ in self.each_case():
            with self.subTest(case=name):
                window = run.one("window")
                self.assertEqual((window["width"], window["height"], window["owner"]), (str(width), str(height), "host"))
                style, exstyle = styles(window)
                wanted = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
                self.assertEqual(style & wanted, wanted, hex(style))
                self.assertEqual(style & (WS_CAPTION | WS_THICKFRAME), 0, hex(style))
                self.assertEqual(exstyle & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE), WS_EX_APPWINDOW)
                self.assertEqual([r["result"] for r in run.all("render")], ["0", "0", "0"])

    def test_quit_restores_desktop_mode_and_cursor(self):
        for name, run, _, _, after in self.each_case():
            with self.subTest(case=name):
                reset = run.one("displaymode", phase="quit")
                self.assertEqual((reset["mode"], int(reset["flags"], 16), reset["result"]), ("null", 0, "0"))
                self.assertEqual(mode_now(reset), after)
                hidden, shown = run.one("cursor", phase="init"), run.one("cursor", phase="quit")
                self.assertEqual((shown["show"], shown["count"]), ("yes", "0"))
                self.assertEqual(int(shown["count"]), int(hidden["count"]) + 1, "cursor shown as often as hidden")
                self.assertEqual(len(run.all("displaymode")), 2)
                after_quit = run.one("afterquit")
                self.assertEqual((after_quit["window"], after_quit["class"]), ("no", "no"))


# case, --display-mode, screen; the plug-in asks for its default 1024 x 768, which the large screen is not
REFUSED = [
    ("host refuses", "refuse", LARGE),
    ("Wine refuses", "real", LARGE),
]


class FullscreenRefused(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.windowed, cls.declined = {}, {}
        for name, policy, screen in REFUSED:
            refuse = (*YES_FULLSCREEN, "--display-mode", policy, "--frames", "2")
            cls.windowed[name] = run_host(*refuse, "--answer", "Problem=yes", screen=screen)
            # Cycle 1 answers No and fails; cycle 2 answers Yes and must come up as if nothing had happened.
            cls.declined[name] = run_host(
                *refuse, "--answer", "Problem=no", "--answer", "Problem=yes", "--cycles", "2", screen=screen
            )

    @classmethod
    def tearDownClass(cls):
        for run in (*cls.windowed.values(), *cls.declined.values()):
            shutil.rmtree(run.folder, ignore_errors=True)

    def test_problem_question_follows_the_refused_request(self):
        for case, _, _ in REFUSED:
            for name, run in (("windowed", self.windowed[case]), ("declined", self.declined[case])):
                with self.subTest(case=case, run=name):
                    self.assertEqual(run.returncode, 0, run.stderr)
                    init_steps = [n for n, f in run.events if f.get("cycle") == "1" and f.get("phase") == "init"]
                    self.assertEqual(init_steps, ["messagebox", "registerclass", "displaymode", "messagebox"])
                    request = run.all("displaymode", cycle="1")[0]
                    self.assertEqual((request["width"], request["height"], request["result"]), ("1024", "768", "-2"))
                    self.assertEqual(mode_now(request), (1920, 1200, 32), "the display left as it was")
                    box = run.one("messagebox", cycle="1", caption="Problem")
                    self.assertEqual(box["text"], PROBLEM_TEXT)
                    self.assertEqual(box["owner"], "none")
                    style = int(box["style"], 16)
                    self.assertEqual((style & MB_TYPEMASK, style & MB_ICONMASK), (MB_YESNO, MB_ICONEXCLAMATION))

    def test_yes_goes_on_in_a_framed_window(self):
        for case, _, _ in REFUSED:
            with self.subTest(case=case):
                run = self.windowed[case]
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
        for case, _, _ in REFUSED:
            with self.subTest(case=case):
                run = self.declined[case]
                self.assertEqual(run.one("init", cycle="1")["result"], "1")
                self.assertEqual(run.all("window", cycle="1"), [])
                self.assertEqual(run.all("render", cycle="1"), [])
                after = run.one("afterfailedinit", cycle="1")
                self.assertEqual((after["window"], after["class"]), ("no", "no"), run.transcript())
                self.assertEqual(len(run.all("displaymode", cycle="1")), 1, "no mode change after the refusal")
                self.assertEqual(run.all("cursor", cycle="1"), [])

    def test_a_later_init_still_works(self):
        for case, _, _ in REFUSED:
            with self.subTest(case=case):
                run = self.declined[case]
                self.assertEqual(run.one("init", cycle="2")["result"], "0")
                self.assertEqual(run.one("window", cycle="2")["found"], "yes")
                self.assertEqual([r["result"] for r in run.all("render", cycle="2")], ["0", "0"])
                after = run.one("afterquit", cycle="2")
                self.assertEqual((after["window"], after["class"]), ("no", "no"))


if __name__ == "__main__":
    main()
