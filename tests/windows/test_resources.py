"""The plug-in's pictures under Wine. A missing picture is reported once and fails Init with everything taken
down again, windowed or fullscreen, and the host goes on: a later Init in the same process fails the same way
instead of finding the window class still registered. A picture whose header declares 64250 × 64250 pixels is
refused the same way, before anything is decoded, instead of holding the host's thread."""

import os
import shutil
import unittest

from wine_session import main, run_host
from win32_values import MB_ICONMASK, MB_TYPEMASK

MISSING = ("Pelagor7.jpg",)
# Headers that declare 64250 × 64250 pixels and carry no picture, kept with the picture fuzzer's seeds.
HUGE = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "picture", name)
        for name in ("huge-baseline.jpg", "huge-progressive.jpg")]


class MissingPicture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.windowed = run_host("--answer", "Start FullScreen?=no", "--cycles", "2", leave_out=MISSING)
        cls.fullscreen = run_host("--answer", "Start FullScreen?=yes", "--display-mode", "accept", leave_out=MISSING)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.windowed.folder, ignore_errors=True)
        shutil.rmtree(cls.fullscreen.folder, ignore_errors=True)

    def test_reported_once_per_init_and_init_fails(self):
        for cycle in ("1", "2"):
            with self.subTest(cycle=cycle):
                run = self.windowed
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.one("init", cycle=cycle)["result"], "1")
                box = run.one("messagebox", cycle=cycle, caption="ERROR")
                self.assertEqual(box["text"], "Error loading jpg file.")
                self.assertEqual(box["owner"], "none")
                style = int(box["style"], 16)
                self.assertEqual((style & MB_TYPEMASK, style & MB_ICONMASK), (0, 0))
                self.assertEqual(run.all("render", cycle=cycle), [])

    def test_nothing_is_left_behind(self):
        for name, run in (("windowed", self.windowed), ("fullscreen", self.fullscreen)):
            with self.subTest(run=name):
                after = run.one("afterfailedinit", cycle="1")
                self.assertEqual((after["window"], after["class"]), ("no", "no"), run.transcript())

    def test_fullscreen_gives_back_the_desktop_and_the_cursor(self):
        run = self.fullscreen
        modes = [m["mode"] for m in run.all("displaymode")]
        self.assertEqual(modes, ["set", "null"], run.transcript())
        self.assertEqual([c["show"] for c in run.all("cursor")], ["no", "yes"])


class OversizedPicture(unittest.TestCase):
    def test_refused_like_a_missing_picture(self):
        for path in HUGE:
            with self.subTest(picture=os.path.basename(path)):
                with open(path, "rb") as f:
                    header = f.read()
                run = run_host("--answer", "Start FullScreen?=no", "--cycles", "2", replace={"Pelagor7.jpg": header})
                try:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    for cycle in ("1", "2"):
                        self.assertEqual(run.one("init", cycle=cycle)["result"], "1")
                        box = run.one("messagebox", cycle=cycle, caption="ERROR")
                        self.assertEqual(box["text"], "Error loading jpg file.")
                    after = run.one("afterfailedinit", cycle="1")
                    self.assertEqual((after["window"], after["class"]), ("no", "no"), run.transcript())
                finally:
                    shutil.rmtree(run.folder, ignore_errors=True)


if __name__ == "__main__":
    main()
