"""Render as the host drives it: Escape makes this and every later Render return 1, Escape pressed with Alt
does not, a second Init after an Escape runs afresh, and the frame-rate title is set on the first frame and
then at most once a second."""

import re
import shutil
import struct
import unittest

from wine_session import main, run_host
from win32_values import VK_ESCAPE

WINDOWED = ("--answer", "Start FullScreen?=no")
ESC = str(VK_ESCAPE)
TITLE = re.compile(r"Vellumbra Tannix\. Current Frames Per Second: (\d+)")


def results(run, cycle="1"):
    return [r["result"] for r in run.all("render", cycle=cycle)]


def float32_spacing(value):
    """The gap between neighbouring single-precision numbers around value."""
    (bits,) = struct.unpack("<I", struct.pack("<f", value))
    (next_up,) = struct.unpack("<f", struct.pack("<I", bits + 1))
    (here,) = struct.unpack("<f", struct.pack("<I", bits))
    return next_up - here


class EscapeKey(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Alt+Escape on frame 1, a plain Escape on frame 3, rendering on after the plug-in asked to stop.
        cls.kept = run_host(
            *WINDOWED, "--frames", "6", "--syskey", f"1:{ESC}", "--key", f"3:{ESC}", "--keep-rendering"
        )
        # Escape in cycle 1 ends its frames at once; its key-up never reaches the window Quit destroys.
        cls.cycles = run_host(*WINDOWED, "--frames", "4", "--cycles", "2", "--key", f"1/2:{ESC}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.kept.folder, ignore_errors=True)
        shutil.rmtree(cls.cycles.folder, ignore_errors=True)

    def test_escape_makes_every_later_render_return_1(self):
        self.assertEqual(self.kept.returncode, 0, self.kept.stderr)
        self.assertEqual(self.kept.all("key", posted="no"), [])
        self.assertEqual(results(self.kept), ["0", "0", "0", "1", "1", "1"], self.kept.transcript())

    def test_escape_with_alt_is_ignored(self):
        messages = [k["message"] for k in self.kept.all("key", frame="1")]
        self.assertEqual(messages, ["syskeydown", "syskeyup"])
        self.assertEqual(results(self.kept)[1:3], ["0", "0"])

    def test_render_1_ends_the_frames_and_quit_cleans_up(self):
        run = self.cycles
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(results(run, "1"), ["0", "0", "1"], run.transcript())
        self.assertEqual(len(run.all("quit", cycle="1")), 1)
        after = run.one("afterquit", cycle="1")
        self.assertEqual((after["window"], after["class"]), ("no", "no"))

    def test_second_init_after_escape_runs_afresh(self):
        run = self.cycles
        self.assertEqual(run.one("init", cycle="2")["result"], "0")
        window = run.one("window", cycle="2")
        self.assertEqual((window["found"], window["width"], window["height"]), ("yes", "1024", "768"))
        self.assertEqual(results(run, "2"), ["0", "0", "0", "0"], run.transcript())
        after = run.one("afterquit", cycle="2")
        self.assertEqual((after["window"], after["class"]), ("no", "no"))


class FrameRateTitle(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # About three seconds of frames, so that the title has to change a few times.
        cls.report = run_host(*WINDOWED, "--fps", "20", "--frames", "64")
        cls.titles = cls.report.all("title")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.report.folder, ignore_errors=True)

    def test_first_frame_sets_the_title_to_one_frame(self):
        self.assertEqual(self.report.returncode, 0, self.report.stderr)
        self.assertGreaterEqual(len(self.titles), 3, self.report.transcript())
        self.assertEqual(self.titles[0]["frame"], "0")
        self.assertEqual(self.titles[0]["text"], "Vellumbra Tannix. Current Frames Per Second: 1")

    def test_each_title_counts_the_frames_since_the_last(self):
        for before, after in zip(self.titles, self.titles[1:]):
            with self.subTest(frame=after["frame"]):
                count = TITLE.fullmatch(after["text"])
                self.assertIsNotNone(count, after["text"])
                self.assertEqual(int(count.group(1)), int(after["frame"]) - int(before["frame"]))

    def test_title_changes_at_most_once_a_second(self):
        # The plug-in reads its clock somewhere inside Render, so the longest its two readings can be apart is
        # from the start of the earlier Render to the end of the later one; a preempted host cannot shrink
        # that, and a title set every frame still falls far short of a second.
        renders = {r["frame"]: r for r in self.report.all("render")}
        for before, after in zip(self.titles, self.titles[1:]):
            with self.subTest(frame=after["frame"]):
                longest = int(renders[after["frame"]]["end"]) - int(renders[before["frame"]]["start"])
                # The plug-in compares single-precision seconds; allow their rounding and a tick of jitter.
                slack = float32_spacing(int(after["tick"]) * 0.001) * 1000 + 2
                self.assertGreaterEqual(longest, 1000 - slack)


if __name__ == "__main__":
    main()
