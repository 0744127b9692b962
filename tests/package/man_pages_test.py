"""The manual pages made from the programs' --help texts: a help text laid out as ours are, grown with what a
later change might add, gives each part its own section, and the pages of both programs hold every option,
synopsis form and example their --help has, with no complaint from man.

Environment: TANNIX_MAKE_MAN_PAGE (packaging/man/make_man_page.py), TANNIX_HELP2MAN, TANNIX_BIN (the
programs' folder) and TANNIX_MAN_DIR (the pages the build made, as the package ships them)."""

import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest

MAKE_MAN_PAGE = os.environ["TANNIX_MAKE_MAN_PAGE"]
HELP2MAN = os.environ["TANNIX_HELP2MAN"]
BIN = os.environ["TANNIX_BIN"]
MAN_DIR = os.environ["TANNIX_MAN_DIR"]


def rendered(page):
    """The page as man shows it, one line per filled paragraph: {section: [lines, spaces collapsed]}, with
    the headings in order under None, and what man said on stderr."""
    env = dict(os.environ, MANWIDTH="2000", LC_ALL="C")
    result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True, env=env,
                            check=True)
    sections, current = {None: []}, None
    for line in result.stdout.splitlines()[1:-1]:  # without the header and footer lines
        if line and not line[0].isspace():
            current = line
            sections[None].append(line)
            sections[current] = []
        elif line.strip() and current:
            sections[current].append(" ".join(line.split()))
    return sections, result.stderr


def make_page(folder, help_text):
    """The page of a program named "fakeprog" whose --help prints help_text."""
    program = os.path.join(folder, "fakeprog")
    with open(program, "w", encoding="utf-8") as file:
        file.write("#!/bin/sh\ncat <<'END'\n" + help_text + "END\n")
    os.chmod(program, 0o755)
    page = os.path.join(folder, "fakeprog.1")
    subprocess.run([sys.executable, MAKE_MAN_PAGE, program, page, "--name", "draw test pages",
                    "--version", "1.0", "--see-also", "other", "--help2man", HELP2MAN], check=True)
    return page


# Help texts as ours are written, with what they do not have yet: a run-on paragraph after a heading's, an
# Environment and a Keys heading, a paragraph under a heading that is indented, words beside the examples.
# The widest line of the first text ends with a full stop and still runs on: the next word would not fit.
CASES = [
    (
        "usage: fakeprog [FILE] -o OUT [options]\n"
        "       fakeprog [FILE] --frames DIR [options]\n"
        "Draws the music into pictures, frame by frame, and the pictures into a video of the music.\n"
        "It is a test.\n"
        "Without FILE it plays the demo.\n"
        "  -o, --output OUT    a video\n"
        "  --frames DIR        every frame as a picture, in DIR; a description long enough\n"
        "                      to go on\n"
        "  --new-option N      an option someone added later\n"
        "When done, it names the outputs.\n"
        "Examples:\n"
        "  fakeprog song.flac -o song.mp4 --new-option 3\n"
        "  fakeprog --frames out\n"
        "Data: pictures come from --data DIR; settings from\n"
        "~/.config/fakeprog/plugin.ini.\n"
        "The same options give the same frames.\n"
        "Environment: FAKEPROG_LEVEL sets the level.\n"
        "\n"
        "Keys: Right next, Left previous.\n"
        "Exit status: 0 done; 1 failed; 2 bad options, or music that stops part way\n",
        {
            None: ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXIT STATUS", "ENVIRONMENT",
                   "FILES", "EXAMPLES", "SEE ALSO"],
            "NAME": ["fakeprog - draw test pages"],
            "SYNOPSIS": ["fakeprog [FILE] -o OUT [options]", "fakeprog [FILE] --frames DIR [options]"],
            "DESCRIPTION": ["Draws the music into pictures, frame by frame, and the pictures into a video of "
                            "the music. It is a test.",
                            "Without FILE it plays the demo.", "When done, it names the outputs.",
                            "The same options give the same frames."],
            "OPTIONS": ["-o, --output OUT", "a video",
                        "--frames DIR",
                        "every frame as a picture, in DIR; a description long enough to go on",
                        "--new-option N", "an option someone added later"],
            "KEYS": ["Right next, Left previous."],
            "EXIT STATUS": ["0 done", "1 failed", "2 bad options, or music that stops part way"],
            "ENVIRONMENT": ["FAKEPROG_LEVEL sets the level."],
            "FILES": ["Pictures come from --data DIR; settings from ~/.config/fakeprog/plugin.ini."],
            "EXAMPLES": ["$ fakeprog song.flac -o song.mp4 --new-option 3", "$ fakeprog --frames out"],
            "SEE ALSO": ["other(1)"],
        },
    ),
    (
        "Usage: fakeprog [options] [FILE...]\n"
        "Plays the FILEs.\n"
        "\n"
        "  --loop      again after the last\n"
        "  --          what follows are FILEs\n"
        "\n"
        "Keys:\n"
        "  Right   the next scene\n"
        "  Left    the scene before\n"
        "\n"
        "Examples: two ways to play.\n"
        "  fakeprog a.flac\n"
        "The second goes on and on:\n"
        "  fakeprog --loop a.flac b.flac\n",
        {
            None: ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXAMPLES", "SEE ALSO"],
            "SYNOPSIS": ["fakeprog [options] [FILE...]"],
            "DESCRIPTION": ["Plays the FILEs."],
            "OPTIONS": ["--loop again after the last", "-- what follows are FILEs"],
            "KEYS": ["Right the next scene", "Left the scene before"],
            "EXAMPLES": ["Two ways to play.", "$ fakeprog a.flac", "The second goes on and on:",
                         "$ fakeprog --loop a.flac b.flac"],
        },
    ),
]


class GrownHelpText(unittest.TestCase):
    def test_each_part_lands_in_its_section(self):
        for help_text, expected in CASES:
            with self.subTest(help_text.splitlines()[0]), tempfile.TemporaryDirectory() as folder:
                sections, warnings = rendered(make_page(folder, help_text))
                self.assertEqual(warnings, "")
                for name, lines in expected.items():
                    self.assertEqual(sections.get(name), lines, name)


def help_of(program):
    return subprocess.run([os.path.join(BIN, program), "--help"], capture_output=True, text=True,
                          check=True).stdout.splitlines()


def option_tags_of_page(page):
    """The tags of the OPTIONS section's entries, from the page's source: the line after each .TP or .HP."""
    with gzip.open(page, "rt", encoding="utf-8") as file:
        source = file.read()
    options = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", source, re.S | re.M).group(1).splitlines()
    tags = [options[i + 1] for i, line in enumerate(options) if line in (".TP", ".HP")]
    return [re.sub(r"\\f[BIRP]|\\[,/]", "", tag).replace("\\-", "-") for tag in tags]


class ShippedPages(unittest.TestCase):
    def test_every_option_form_and_example_of_the_help_is_in_the_page(self):
        for program in ("tannix", "tannix-render"):
            with self.subTest(program):
                page = os.path.join(MAN_DIR, f"{program}.1.gz")
                help_lines = help_of(program)
                sections, warnings = rendered(page)
                self.assertEqual(warnings, "")
                for needed in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXAMPLES"):
                    self.assertIn(needed, sections[None])
                    self.assertTrue(sections[needed], needed)

                forms = []
                for line in help_lines:
                    if not re.match(rf"^(usage:)?\s+{program}\s", line, re.I):
                        break
                    forms.append(re.sub(r"(?i)^usage:", "", line).strip())
                self.assertTrue(forms)
                self.assertEqual(sections["SYNOPSIS"], forms)

                tags = [match.group(1) for line in help_lines
                        for match in [re.match(r"^ {1,10}(-\S*(?: \S+)*?)(?:  |$)", line)] if match]
                self.assertGreater(len(tags), 10)
                self.assertEqual(option_tags_of_page(page), tags)

                start = next(i for i, line in enumerate(help_lines) if line.startswith("Examples:")) + 1
                examples = []
                while start < len(help_lines) and help_lines[start].startswith("  "):
                    examples.append("$ " + " ".join(help_lines[start].split()))
                    start += 1
                self.assertTrue(examples)
                self.assertEqual([line for line in sections["EXAMPLES"] if line.startswith("$ ")], examples)

    def test_the_renderer_says_its_exit_status(self):
        sections, _ = rendered(os.path.join(MAN_DIR, "tannix-render.1.gz"))
        self.assertEqual([line.split()[0] for line in sections["EXIT STATUS"]], ["0", "1", "2"])


if __name__ == "__main__":
    unittest.main()
