"""The Wine session the Windows tests share, and the way they run the plug-in under it.

One session per test run and build, for the build's own Wine (the 32-bit loader in a 32-bit prefix for the
win32 build, the 64-bit one for win64): two Xvfbs on free displays, each with a private Wine prefix in the
build folder and a persistent wineserver of its own. The large screen holds every window the plug-in can ask
for; the other is 1024 x 768, the plug-in's default size, so that a fullscreen request passed on to Wine can be
granted there (Wine under Xvfb offers the screen's own size and no other). The second prefix is a copy of the
first, made after it was booted: Wine keeps the screen sizes and modes its desktop found at the session's start
for every later process of that prefix, whatever display the process names, so each screen needs a prefix
and a wineserver of its own.

`python3 wine_session.py setup` makes it (a CTest setup fixture) and `python3 wine_session.py cleanup` ends it
(the cleanup fixture); the tests read its description from the state file that setup writes, and end through
main(), which reports them skipped when setup found that this build's Wine cannot run on this machine.

Every process started here gets files or /dev/null for its standard streams, never the pipes of CTest:
Wine leaves helper processes running (wineserver, services, explorer) that would otherwise hold the pipes
open and keep CTest waiting after the test has ended.
"""

import errno
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass, field

STATE_FILE = os.environ.get("TANNIX_WINE_STATE", "")
PREFIX = os.environ.get("TANNIX_WINE_PREFIX", "")
WINE = os.environ.get("TANNIX_WINE", "")
WINESERVER = os.environ.get("TANNIX_WINESERVER", "")
WINEARCH = os.environ.get("TANNIX_WINEARCH", "")
SKIP_CODE = int(os.environ.get("TANNIX_WINE_SKIP_CODE", "77"))
XVFB = os.environ.get("TANNIX_XVFB", "")
WINHOST = os.environ.get("TANNIX_WINHOST", "")
PLUGIN_DLL = os.environ.get("TANNIX_DLL", "")

# The screens, by name: the first large enough for every window the plug-in can ask for (1600 wide, framed),
# the second of the plug-in's default size.
LARGE = "1920x1200"
DEFAULT_SIZE = "1024x768"
SCREENS = (LARGE, DEFAULT_SIZE)


def prefix_for(screen):
    return PREFIX if screen == LARGE else PREFIX + "-" + screen


def wine_environment(display, prefix=PREFIX):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=prefix,
        WINEARCH=WINEARCH,
        # The loader starts this server when none is running, never another Wine's.
        WINESERVER=WINESERVER,
        WINEDEBUG="-all",
        # No Mono or Gecko: their installers would ask a person.
        WINEDLLOVERRIDES="mscoree,mshtml=",
        DISPLAY=display,
    )
    return env


def _log_path(name):
    return os.path.join(os.path.dirname(STATE_FILE), name)


def _run_logged(command, env, log_name, timeout):
    with open(_log_path(log_name), "wb") as log:
        return subprocess.run(
            command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, timeout=timeout
        ).returncode


def _start_xvfb(screen):
    """Starts Xvfb with one screen of that size on the first free display; returns (pid, ":N")."""
    read_end, write_end = os.pipe()
    log_name = f"xvfb-{screen}.log"
    with open(_log_path(log_name), "wb") as log:
        xvfb = subprocess.Popen(
            [XVFB, "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=log,
            pass_fds=(write_end,),
            start_new_session=True,
        )
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 1.0)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        raise RuntimeError("Xvfb did not report a display; see " + _log_path(log_name))
    return xvfb.pid, ":" + number.decode().strip()


def _is_our_xvfb(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")[0] == XVFB.encode()
    except OSError:
        return False


def _stop_server(prefix, display=""):
    if WINESERVER and os.path.isdir(prefix):
        _run_logged([WINESERVER, "-k"], wine_environment(display, prefix), "wineserver-kill.log", timeout=60)


def _stop(state):
    for screen, session in state.get("screens", {}).items():
        _stop_server(prefix_for(screen), session.get("display", ""))
        pid = session.get("xvfb_pid")
        if pid and _is_our_xvfb(pid):
            os.kill(pid, signal.SIGTERM)
            for _ in range(50):
                if not _is_our_xvfb(pid):
                    break
                time.sleep(0.1)


def _read_state():
    try:
        with open(STATE_FILE) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def _write_state(state):
    with open(STATE_FILE, "w") as f:
        json.dump(state, f)


def _why_wine_cannot_run():
    """None when this build's Wine loader starts, else why it cannot run on this machine: the kernel runs no
    programs of its kind, or (for the 32-bit Wine, which scripts/bootstrap installs only where the kernel runs
    32-bit programs) it is not installed. Anything else is no reason to skip: setup's checks then fail."""
    if WINEARCH == "win32" and not os.path.exists(WINE):
        return f"the 32-bit Wine is not installed ({WINE} is missing; scripts/bootstrap installs wine32:i386 " \
               "where the kernel runs 32-bit programs)"
    try:
        subprocess.run([WINE, "--version"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    except OSError as error:
        if error.errno == errno.ENOEXEC:
            return f"this kernel cannot run {WINE} (Exec format error): it runs no {WINEARCH[3:]}-bit programs"
    return None


def _boot(display):
    """Makes the large screen's prefix ready: booted, with X windows left unmanaged and no crash dialog."""
    env = wine_environment(display)
    if _run_logged([WINE, "wineboot", "-i"], env, "wineboot.log", timeout=600) != 0:
        sys.exit("wineboot failed; see " + _log_path("wineboot.log"))
    settings = [
        # Without a window manager, Wine waits two seconds for one whenever a managed window is destroyed.
        (r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N"),
        # A crash in the plug-in ends the host with Wine's backtrace on stderr, instead of a crash dialog that
        # waits for a click on a screen nobody sees until the test times out.
        (r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", "REG_DWORD", "0"),
    ]
    for key, name, kind, value in settings:
        command = [WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"]
        if _run_logged(command, env, f"reg-{name}.log", timeout=120) != 0:
            sys.exit("reg add failed; see " + _log_path(f"reg-{name}.log"))
    # Ending the server writes the registry out, so that the copies below hold it.
    _stop_server(PREFIX, display)


def _start_server(prefix, display):
    # Persistent, so that each test run finds the server up instead of starting one (about 1.5 s each).
    subprocess.Popen([WINESERVER, "-p"], env=wine_environment(display, prefix), stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True).wait(timeout=60)


def setup():
    # A session left behind by an interrupted run.
    _stop(_read_state())
    why = _why_wine_cannot_run()
    if why:
        _write_state({"skip": why})
        print("skipped: " + why)
        sys.exit(SKIP_CODE)
    for tool in (WINE, WINESERVER, XVFB):
        if not tool or not os.access(tool, os.X_OK):
            sys.exit(f"missing tool {tool!r}: scripts/bootstrap installs Wine and xvfb")
    state = {"screens": {}}
    for screen in SCREENS:
        pid, display = _start_xvfb(screen)
        state["screens"][screen] = {"xvfb_pid": pid, "display": display}
        _write_state(state)
    displays = {screen: session["display"] for screen, session in state["screens"].items()}
    # wineserver runs in the prefix, so the folder must be there before wineboot fills it.
    os.makedirs(PREFIX, exist_ok=True)
    _boot(displays[LARGE])
    for screen in SCREENS:
        prefix = prefix_for(screen)
        if prefix != PREFIX:
            shutil.rmtree(prefix, ignore_errors=True)
            shutil.copytree(PREFIX, prefix, symlinks=True)
        _start_server(prefix, displays[screen])
    described = ", ".join(f"{screen} on {display}" for screen, display in displays.items())
    print(f"Wine session ready ({WINEARCH}): screens {described}, prefix {PREFIX}")


def cleanup():
    state = _read_state()
    _stop(state)
    if os.path.exists(STATE_FILE):
        os.remove(STATE_FILE)
    if "skip" in state:
        print("skipped: " + state["skip"])
        sys.exit(SKIP_CODE)
    print("Wine session ended")


def main():
    """Runs the calling test file's tests, or reports them skipped when setup found that Wine cannot run."""
    why = _read_state().get("skip")
    if why:
        print("skipped: " + why)
        sys.exit(SKIP_CODE)
    unittest.main(module="__main__", verbosity=2)


@dataclass
class Run:
    """One winhost run: its exit code, its events in order, stderr, and the folder the DLL ran from."""

    returncode: int
    events: list = field(default_factory=list)  # (name, {key: value})
    stderr: str = ""
    folder: str = ""

    def all(self, name, **match):
        """The fields of every event with this name whose fields include all of match."""
        return [f for n, f in self.events if n == name and all(f.get(k) == v for k, v in match.items())]

    def one(self, name, **match):
        found = self.all(name, **match)
        if len(found) != 1:
            raise AssertionError(
                f"expected one {name} event with {match}, found {len(found)}:\n{self.transcript()}"
            )
        return found[0]

    def names(self):
        return [n for n, _ in self.events]

    def transcript(self):
        return "\n".join(n + " " + " ".join(f"{k}={v}" for k, v in f.items()) for n, f in self.events)


def unescape(value):
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(value[i + 1], value[i + 1]))
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def parse_events(text):
    events = []
    for line in text.splitlines():
        if not line:
            continue
        name, *pairs = line.split("\t")
        fields = {}
        for pair in pairs:
            key, _, value = pair.partition("=")
            fields[key] = unescape(value)
        events.append((name, fields))
    return events


def windows_path(path):
    return "Z:" + path


def run_host(*args, ini=None, leave_out=(), replace=None, screen=LARGE, timeout=180):
    """Runs the winhost on a fresh copy of the plug-in and its Pelagor folder (without the files named in
    leave_out, and with the files named in replace holding the bytes given there instead), with plugin.ini
    beside it holding ini (if given), on the screen named (LARGE or DEFAULT_SIZE).

    The host runs in that folder, so relative paths (--save-frame frame.png) land there. Returns a Run; the
    folder stays until the test removes it.
    """
    folder = tempfile.mkdtemp(prefix="tannix-winhost-")
    dll = os.path.join(folder, "vis_test.dll")
    shutil.copyfile(PLUGIN_DLL, dll)
    resources = os.path.join(os.path.dirname(PLUGIN_DLL), "Pelagor")
    shutil.copytree(resources, os.path.join(folder, "Pelagor"), ignore=lambda _, names: [n for n in names if n in leave_out])
    for name, contents in (replace or {}).items():
        with open(os.path.join(folder, "Pelagor", name), "wb") as f:
            f.write(contents)
    if ini is not None:
        with open(os.path.join(folder, "plugin.ini"), "w") as f:
            f.write(ini)
    return run_winhost_in(folder, "--plugin", windows_path(dll), *args, screen=screen, timeout=timeout)


def run_winhost_in(folder, *args, screen=LARGE, timeout=180):
    """Runs the winhost with exactly these arguments in folder, on the screen named, keeping its output there."""
    session = _read_state().get("screens", {}).get(screen)
    if not session:
        raise RuntimeError("no Wine session: run the wine_setup test first (CTest does so by itself)")
    out_path, err_path = os.path.join(folder, "stdout.txt"), os.path.join(folder, "stderr.txt")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        returncode = subprocess.run(
            [WINE, WINHOST, *args], env=wine_environment(session["display"], prefix_for(screen)), cwd=folder,
            stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout,
        ).returncode
    with open(out_path, encoding="utf-8", errors="replace") as f:
        events = parse_events(f.read())
    with open(err_path, encoding="utf-8", errors="replace") as f:
        stderr = f.read()
    return Run(returncode, events, stderr, folder)


if __name__ == "__main__":
    actions = {"setup": setup, "cleanup": cleanup}
    if len(sys.argv) != 2 or sys.argv[1] not in actions:
        sys.exit("usage: wine_session.py setup|cleanup")
    actions[sys.argv[1]]()
