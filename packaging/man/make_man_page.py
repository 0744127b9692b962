#!/usr/bin/env python3
"""make_man_page.py — a program's manual page, made from its --help text with help2man at build time, so
that the page says what the program says and nobody has to remember to keep the two alike.

help2man expects the layout of GNU's help texts: "Usage:" and "or:" lines, paragraphs parted by blank lines
and headings it knows on lines of their own. Ours are laid out for a terminal: the synopsis may begin with
"usage:" and continue on lines indented to the program's name, a paragraph may follow the one before it on
the next line, and a paragraph may open with its heading ("Data: the Pelagor folder ..."). Fed to help2man
as they are, everything after the synopsis lands in one DESCRIPTION. normalise() rewrites a help text into
the layout help2man reads, by these rules, which hold for any text that grows under the same conventions:

- The first line "usage: PROGRAM ..." (any case) and the lines after it that begin with spaces and PROGRAM
  are the synopsis, one form each.
- A paragraph ends at a blank line, where the text moves between the left margin and an indented line, and
  after a line at the left margin that ends a sentence although the next word would have fitted on it (the
  widest line of the text is the measure): the author broke the line there on purpose.
- A paragraph at the left margin that opens with a heading of one or two words and a colon, the first
  capitalised ("Examples:", "Exit status: 0 done; ..."), is a section of its own, and so are the indented
  paragraphs after it and the paragraphs between them that end with a colon (words that lead into the
  next indented one). The section is named after the heading, except "Data", which is the FILES of a
  manual page. An "Exit status" of the form "0 done; 1 failed; 2 ..." becomes a list of codes; the
  commands under "Examples" are shown verbatim, as typed.
- Every other indented paragraph that opens with an option ("-x" or "--long") is part of OPTIONS, and every
  other paragraph part of DESCRIPTION, in the order of the text.

help2man reads a program, not a file: the rewritten text is handed to it through a small program that prints
it, in a folder of its own that goes away afterwards.

usage: make_man_page.py PROGRAM OUTPUT --name TEXT --version VERSION [--source TEXT] [--include FILE]...
       [--see-also PAGE]... [--help2man PATH]
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile

# A heading that opens a paragraph: one or two words, the first capitalised, and a colon.
HEADING = re.compile(r"^([A-Z][A-Za-z]*(?: [a-z]+)?):(?: +(.*))?$")
# The manual page's name for a heading of ours; the rest are upper-cased.
SECTION_NAMES = {"Data": "FILES"}
# A line that ends a sentence, perhaps inside brackets or quotes.
SENTENCE_END = re.compile(r"[.!?][)\"']*$")
OPTION = re.compile(r"^ {1,10}-")
# "0 done; 1 rendering failed; 2 bad options ...": a code, its meaning, and the next code.
EXIT_CODES = re.compile(r"(?:^|;\s+)(\d+)\s+(.*?)(?=;\s+\d+\s|$)", re.S)


def indented(line):
    return line.startswith(" ")


def split_synopsis(lines, program):
    """The synopsis forms at the top of a help text, and the lines after them."""
    forms = []
    if lines:
        first = re.match(r"^usage:\s+(\S.*)$", lines[0], re.I)
        if first:
            forms.append(first.group(1))
            rest = 1
            while rest < len(lines) and re.match(rf"^\s+{re.escape(program)}(\s|$)", lines[rest]):
                forms.append(lines[rest].strip())
                rest += 1
            return forms, lines[rest:]
    return forms, lines


def paragraphs(lines):
    """The paragraphs of a help text, as lists of lines, by the breaks the module's note describes."""
    width = max((len(line) for line in lines), default=0)
    found, current = [], []
    for line in lines:
        if not line.strip():
            if current:
                found.append(current)
            current = []
            continue
        if current:
            before = current[-1]
            moved = indented(before) != indented(line)
            heading = not indented(line) and HEADING.match(line)
            broken_on_purpose = (not indented(before) and SENTENCE_END.search(before) and
                                 len(before) + 1 + len(line.split()[0]) <= width)
            if moved or heading or broken_on_purpose:
                found.append(current)
                current = []
        current.append(line)
    if current:
        found.append(current)
    return found


def section_text(name, lines):
    """The lines of a headed paragraph as help2man should see them in its section."""
    if name == "EXIT STATUS":
        codes = EXIT_CODES.findall(" ".join(line.strip() for line in lines))
        if codes and " ".join(lines).lstrip()[:1].isdigit():
            return [f"  {code}  {' '.join(meaning.split())}" for code, meaning in codes]
    return lines


def roff(text):
    """Text as roff shows it literally: backslashes and hyphens escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def examples_section(paragraphs):
    """The EXAMPLES as a help2man include section: the commands one to a line, unfilled, as they are typed,
    and any words about them as paragraphs. help2man's own examples are filled, which breaks a command
    anywhere, even inside an option's name."""
    out = ["[EXAMPLES]"]
    for paragraph in paragraphs:
        if indented(paragraph[0]):
            out += [".PP", ".RS 4", ".nf"] + [f"\\f(CW$ {roff(line.strip())}\\fR" for line in paragraph]
            out += [".fi", ".RE"]
        else:
            out += [".PP"] + [roff(line) for line in paragraph]
    return "\n".join(out) + "\n"


def normalise(help_text, program):
    """The help text in the layout help2man reads (see the module's note), and its examples as a help2man
    include section (empty when it has none)."""
    lines = [line.rstrip() for line in help_text.expandtabs().splitlines()]
    forms, body = split_synopsis(lines, program)
    out = [f"Usage: {forms[0]}"] + [f"  or: {form}" for form in forms[1:]] + [""] if forms else []
    examples = []
    current = "DESCRIPTION"
    headed = None  # the section a headed paragraph opened, kept by the paragraphs that belong to it
    for paragraph in paragraphs(body):
        heading = None if indented(paragraph[0]) else HEADING.match(paragraph[0])
        if heading:
            headed = SECTION_NAMES.get(heading.group(1), heading.group(1).upper())
            first = heading.group(2)
            paragraph = ([first[0].upper() + first[1:]] if first else []) + paragraph[1:]
            section = headed
        elif headed and (indented(paragraph[0]) or paragraph[-1].endswith(":")):
            section = headed
        else:
            headed = None
            section = "OPTIONS" if OPTION.match(paragraph[0]) else "DESCRIPTION"
        if not paragraph:
            continue
        if section == "EXAMPLES":
            examples.append(paragraph)
            continue
        if section != current:
            # help2man's mark for a section; the names it knows keep their usual place in the page.
            out += [f"*{section.title()}*", ""]
            current = section
        out += section_text(section, paragraph) + [""]
    return "\n".join(out), examples_section(examples) if examples else ""


def help_text_of(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout.strip():
        sys.exit(f"make_man_page.py: {program} --help ended with status {result.returncode}"
                 f"{'' if result.stdout.strip() else ', saying nothing on stdout'}\n{result.stderr}")
    return result.stdout


def see_also_section(pages):
    return "[SEE ALSO]\n" + ",\n".join(f".BR {page} (1)" for page in pages) + "\n" if pages else ""


def run_help2man(help2man, name, text, sections, output, whatis, version, source, includes):
    with tempfile.TemporaryDirectory() as folder:
        saved = os.path.join(folder, "help.txt")
        with open(saved, "w", encoding="utf-8") as file:
            file.write(text)
        printer = os.path.join(folder, name)
        with open(printer, "w", encoding="utf-8") as file:
            file.write(f"#!/bin/sh\nexec cat {shlex.quote(saved)}\n")
        os.chmod(printer, 0o755)
        command = [help2man, "--no-info", "--section=1", f"--name={whatis}",
                   f"--version-string={name} {version}", f"--source={source}", f"--output={output}"]
        if sections:
            made = os.path.join(folder, "sections.h2m")
            with open(made, "w", encoding="utf-8") as file:
                file.write(sections)
            includes = [made] + includes
        command += [f"--include={include}" for include in includes]
        # help2man puts the program into a shell command line of its own: the path goes in quoted.
        subprocess.run(command + [shlex.quote(printer)], check=True)


def main():
    parser = argparse.ArgumentParser(description="A manual page from a program's --help, through help2man.")
    parser.add_argument("program", help="the program whose --help the page is made from")
    parser.add_argument("output", help="the page to write (uncompressed)")
    parser.add_argument("--name", required=True, help="the NAME line's description of the program")
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", help="the page's footer (default: the program and its version)")
    parser.add_argument("--include", action="append", default=[],
                        help="a help2man include file with what the --help text does not say (repeatable)")
    parser.add_argument("--see-also", action="append", default=[],
                        help="a related page of section 1 (repeatable)")
    parser.add_argument("--help2man", default="help2man", help="the help2man program (default: from PATH)")
    args = parser.parse_args()

    name = os.path.basename(args.program)
    text, examples = normalise(help_text_of(args.program), name)
    sections = examples + see_also_section(args.see_also)
    run_help2man(args.help2man, name, text, sections, args.output, args.name, args.version,
                 args.source or f"{name} {args.version}", args.include)


if __name__ == "__main__":
    main()
