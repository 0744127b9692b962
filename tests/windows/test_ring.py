"""The whole ring under Wine, as a person walks it: Right every few frames of music with a beat, twice round,
so that the walk also wraps from the last scene to the first. Every scene must light the window, and nothing
but the start-up question may show a message box.

Near the top of the level some scenes show nothing for a while by design (the cubes fly past the viewer, the
metaballs leave their grid, the lattice's cells empty), and the beat's kicks reach the top; where a visit
falls in the scene's clock and the beat depends on how fast Wine draws. So a scene passes when it lights the
window on either of its two visits, each half a second of beat or more."""

import os
import shutil
import unittest

from wine_session import main, run_host
from win32_values import VK_RIGHT

RING_SIZE = int(os.environ["TANNIX_RING_SIZE"])
FRAMES_PER_SCENE = 8
VISITS = 2 * RING_SIZE + 1  # twice round and back to the first scene
SMALL = "[Vellumbra Tannix 2.0b]\nwidth=640\nheight=480\n"
# Ring positions whose scene may stay dark for a whole visit by design (tests/windows/CMakeLists.txt says
# which and why): they must render without error like every other, but need not light the window.
MAY_STAY_DARK = {int(p) for p in os.environ.get("TANNIX_MAY_STAY_DARK", "").split(",") if p}


class RingWalk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Right before the first frame of every visit after the first: that frame belongs to the new scene.
        keys = []
        for visit in range(1, VISITS):
            keys += ["--key", f"{visit * FRAMES_PER_SCENE}:{VK_RIGHT}"]
        cls.walk = run_host(
            "--answer", "Start FullScreen?=no", "--signal", "beat", "--measure-light",
            "--frames", str(VISITS * FRAMES_PER_SCENE), *keys, ini=SMALL, timeout=600,
        )

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.walk.folder, ignore_errors=True)

    def test_every_frame_renders_and_no_error_box_appears(self):
        run = self.walk
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.one("init")["result"], "0", run.transcript())
        results = [r["result"] for r in run.all("render")]
        self.assertEqual(results, ["0"] * (VISITS * FRAMES_PER_SCENE))
        captions = [box["caption"] for box in run.all("messagebox")]
        self.assertEqual(captions, ["Start FullScreen?"])

    def test_every_scene_lights_the_window(self):
        light = {int(e["frame"]): int(e["permille"]) for e in self.walk.all("light")}
        for position in range(1, RING_SIZE + 1):
            if position in MAY_STAY_DARK:
                continue
            visits = range(position - 1, VISITS, RING_SIZE)
            seen = [[light.get(f) for f in range(v * FRAMES_PER_SCENE, (v + 1) * FRAMES_PER_SCENE)] for v in visits]
            brightest = max((permille or 0) for frames in seen for permille in frames)
            with self.subTest(ring_position=position):
                # At least half a percent of the window: a black window, or one left on the clear colour,
                # stays far below.
                self.assertGreaterEqual(brightest, 5, seen)


if __name__ == "__main__":
    main()
