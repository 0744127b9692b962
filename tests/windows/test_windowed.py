"""Init answered No to the fullscreen question: a framed window whose client area is the size the settings
file gives, with the desktop untouched, and frames that save as PNG pictures of that size. One winhost run
per settings case."""

import os
import shutil
import struct
import unittest
import zlib

from wine_session import main, run_host
from win32_values import (
    MB_ICONMASK,
    MB_ICONQUESTION,
    MB_TYPEMASK,
    MB_YESNO,
    WS_CLIPCHILDREN,
    WS_CLIPSIBLINGS,
    WS_EX_APPWINDOW,
    WS_EX_WINDOWEDGE,
    WS_OVERLAPPEDWINDOW,
    WS_POPUP,
)

SECTION = "[Vellumbra Tannix 2.0b]\n"

# name, plugin.ini beside the DLL (None: no file), expected client width and height
CASES = [
    ("no settings file", None, 1024, 768),
    ("no section for the plug-in", "[Another plugin]\nwidth=1280\nheight=720\n", 1024, 768),
    ("width not offered", SECTION + "width=1366\nheight=720\n", 640, 480),
    ("offered width keeps its height", SECTION + "width=1280\nheight=720\n", 1280, 720),
    ("height 0 refused", SECTION + "width=800\nheight=0\n", 640, 480),
    ("height too tall refused", SECTION + "width=800\nheight=100000\n", 640, 480),
]


def read_png(path):
    """(width, height, colour type) of a PNG, after checking its signature, every chunk's CRC and that the
    image data inflates to one filter byte plus the pixels of each row."""
    return read_png_pixels(path)[:3]


def read_png_pixels(path):
    """As read_png, and the inflated image data (a filter byte, then the pixels, for each row)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    chunks, at = [], 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind!r}")
        chunks.append((kind, body))
        at += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("IHDR must come first and IEND last")
    width, height, depth, colour, _, _, _ = struct.unpack(">IIBBBBB", chunks[0][1])
    channels = {0: 1, 2: 3, 6: 4}[colour]
    pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    if depth != 8 or len(pixels) != height * (1 + width * channels):
        raise ValueError("image data does not match IHDR")
    return width, height, colour, pixels


class WindowedInit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runs = {}
        for name, ini, _, _ in CASES:
            cls.runs[name] = run_host(
                "--answer", "Start FullScreen?=no", "--frames", "3", "--save-frame", "frame.png", ini=ini
            )

    @classmethod
    def tearDownClass(cls):
        for run in cls.runs.values():
            shutil.rmtree(run.folder, ignore_errors=True)

    def each_case(self):
        """(case name, run, client width, client height) for every case."""
        return [(name, self.runs[name], width, height) for name, _, width, height in CASES]

    def test_fullscreen_question_comes_first_without_owner(self):
        for name, run, _, _ in self.each_case():
            with self.subTest(case=name):
                self.assertEqual(run.returncode, 0, run.stderr)
                box = run.all("messagebox")
                self.assertEqual(len(box), 1, run.transcript())
                self.assertEqual(run.names().index("messagebox"), run.names().index("registerclass") - 1)
                self.assertEqual(box[0]["caption"], "Start FullScreen?")
                self.assertEqual(box[0]["text"], "Would You Like To Run In Fullscreen Mode?")
                self.assertEqual(box[0]["owner"], "none")
                style = int(box[0]["style"], 16)
                self.assertEqual((style & MB_TYPEMASK, style & MB_ICONMASK), (MB_YESNO, MB_ICONQUESTION))

    def test_client_area_is_the_settings_size(self):
        for name, run, width, height in self.each_case():
            with self.subTest(case=name):
                self.assertEqual(run.one("init")["result"], "0", run.transcript())
                window = run.one("window")
                self.assertEqual((int(window["width"]), int(window["height"])), (width, height))

    def test_framed_window_owned_by_the_host(self):
        for name, run, _, _ in self.each_case():
            with self.subTest(case=name):
                window = run.one("window")
                self.assertEqual(window["title"], "Vellumbra Tannix 2.0b")
                self.assertEqual(window["owner"], "host")
                self.assertEqual(window["visible"], "yes")
                style, exstyle = int(window["style"], 16), int(window["exstyle"], 16)
                wanted = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
                self.assertEqual(style & wanted, wanted, hex(style))
                self.assertEqual(style & WS_POPUP, 0, hex(style))
                wanted_ex = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE
                self.assertEqual(exstyle & wanted_ex, wanted_ex, hex(exstyle))

    def test_desktop_and_cursor_untouched(self):
        for name, run, _, _ in self.each_case():
            with self.subTest(case=name):
                self.assertEqual(run.all("displaymode"), [])
                self.assertEqual(run.all("cursor"), [])

    def test_quit_leaves_no_window_and_no_class(self):
        for name, run, _, _ in self.each_case():
            with self.subTest(case=name):
                self.assertEqual([r["result"] for r in run.all("render")], ["0", "0", "0"])
                after = run.one("afterquit")
                self.assertEqual((after["window"], after["class"]), ("no", "no"), run.transcript())
                self.assertNotEqual(after["classes"], "", "no class was seen registered")

    def test_saved_frame_is_a_png_of_the_client_size(self):
        for name, run, width, height in self.each_case():
            with self.subTest(case=name):
                saved = run.one("saveframe")
                self.assertEqual((saved["frame"], saved["written"]), ("2", "yes"))
                self.assertEqual(read_png(os.path.join(run.folder, "frame.png")), (width, height, 2))


class FirstSceneOnScreen(unittest.TestCase):
    """The first scene of the ring, drawn by the DLL in its own window, is what the saved frame shows."""

    def test_loud_music_lights_up_the_window(self):
        run = run_host("--answer", "Start FullScreen?=no", "--signal", "loud", "--frames", "30", "--save-frame", "frame.png")
        try:
            self.assertEqual(run.one("saveframe")["written"], "yes", run.transcript())
            width, height, _, pixels = read_png_pixels(os.path.join(run.folder, "frame.png"))
            rows = [pixels[y * (1 + 3 * width) + 1 : (y + 1) * (1 + 3 * width)] for y in range(height)]
            lit = sum(1 for row in rows for i in range(0, len(row), 3) if sum(row[i : i + 3]) > 60)
            self.assertGreater(lit, width * height // 10, "less than a tenth of the window is lit")
        finally:
            shutil.rmtree(run.folder, ignore_errors=True)


if __name__ == "__main__":
    main()
