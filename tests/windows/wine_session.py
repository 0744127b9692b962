"""The Wine session the Windows tests share, and the way they run the plug-in under it.

One session per test run: an Xvfb on a free display, a private Wine prefix in the build folder and a
persistent wineserver. `python3 wine_session.py setup` makes it (a CTest setup fixture) and
`python3 wine_session.py cleanup` ends it (the cleanup fixture); the tests read its description from the
state file that setup writes.

Every process started here gets files or /dev/null for its standard streams, never the pipes of CTest:
Wine leaves helper processes running (wineserver, services, explorer) that would otherwise hold the pipes
open and keep CTest waiting after the test has ended.
"""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

STATE_FILE = os.environ.get("TANNIX_WINE_STATE", "")
PREFIX = os.environ.get("TANNIX_WINE_PREFIX", "")
WINE64 = os.environ.get("TANNIX_WINE64", "")
WINESERVER = os.environ.get("TANNIX_WINESERVER", "")
XVFB = os.environ.get("TANNIX_XVFB", "")
WINHOST = os.environ.get("TANNIX_WINHOST", "")
PLUGIN_DLL = os.environ.get("TANNIX_DLL", "")

# Large enough for every window the plug-in can ask for (1600 wide, framed).
SCREEN = "1920x1200x24"


def wine_environment(display):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=PREFIX,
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


def _start_xvfb():
    """Starts Xvfb on the first free display; returns (pid, ":N")."""
    read_end, write_end = os.pipe()
    with open(_log_path("xvfb.log"), "wb") as log:
        xvfb = subprocess.Popen(
            [XVFB, "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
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
        raise RuntimeError("Xvfb did not report a display; see " + _log_path("xvfb.log"))
    return xvfb.pid, ":" + number.decode().strip()


def _is_our_xvfb(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")[0] == XVFB.encode()
    except OSError:
        return False


def _stop(state):
    env = wine_environment(state.get("display", ""))
    if WINESERVER and os.path.isdir(PREFIX):
        _run_logged([WINESERVER, "-k"], env, "wineserver-kill.log", timeout=60)
    pid = state.get("xvfb_pid")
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


def setup():
    for tool in (WINE64, WINESERVER, XVFB):
        if not tool or not os.access(tool, os.X_OK):
            sys.exit(f"missing tool {tool!r}: scripts/bootstrap installs wine64 and xvfb")
    # A session left behind by an interrupted run.
    _stop(_read_state())
    pid, display = _start_xvfb()
    with open(STATE_FILE, "w") as f:
        json.dump({"xvfb_pid": pid, "display": display}, f)
    env = wine_environment(display)
    # Persistent, so that each test run finds the server up instead of starting one (about 1.5 s each).
    subprocess.Popen([WINESERVER, "-p"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True).wait(timeout=60)
    if _run_logged([WINE64, "wineboot", "-i"], env, "wineboot.log", timeout=600) != 0:
        sys.exit("wineboot failed; see " + _log_path("wineboot.log"))
    # Without a window manager, Wine waits two seconds for one whenever a managed window is destroyed.
    command = [WINE64, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"]
    if _run_logged(command, env, "reg.log", timeout=120) != 0:
        sys.exit("reg add failed; see " + _log_path("reg.log"))
    print(f"Wine session ready: display {display}, prefix {PREFIX}")


def cleanup():
    _stop(_read_state())
    if os.path.exists(STATE_FILE):
        os.remove(STATE_FILE)
    print("Wine session ended")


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


def run_host(*args, ini=None, leave_out=(), replace=None, timeout=180):
    """Runs the winhost on a fresh copy of the plug-in and its Pelagor folder (without the files named in
    leave_out, and with the files named in replace holding the bytes given there instead), with plugin.ini
    beside it holding ini (if given).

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
    return run_winhost_in(folder, "--plugin", windows_path(dll), *args, timeout=timeout)


def run_winhost_in(folder, *args, timeout=180):
    """Runs the winhost with exactly these arguments in folder, keeping its output there."""
    state = _read_state()
    if "display" not in state:
        raise RuntimeError("no Wine session: run the wine_setup test first (CTest does so by itself)")
    out_path, err_path = os.path.join(folder, "stdout.txt"), os.path.join(folder, "stderr.txt")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        returncode = subprocess.run(
            [WINE64, WINHOST, *args], env=wine_environment(state["display"]), cwd=folder,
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
