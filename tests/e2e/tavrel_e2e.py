#!/usr/bin/env python3
"""Drives the real tavrel executable the way a learner does: real pointer and key input through
xdotool, windows found by title and geometry as the window manager reports them.

Run on a display of its own with a window manager (tests/desktop/with-desktop.sh):
    tavrel_e2e.py CASE PATH-TO-TAVREL
    tavrel_e2e.py CASE PATH-TO-TAVREL.EXE --wine WINE-PREFIX
Each case starts the program with an empty configuration folder of its own; the Windows program
runs under Wine in a fresh copy of the given Wine prefix, whose per-user folder holds the store.
"""

import configparser
import getpass
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TWIPS_PER_PIXEL = 15
SPLASH_SECONDS = 5.0

# Buttons as the layouts place them: left, top, width, height in twips within the client area.
MAIN_CHAPTER1 = (2880, 4080, 1335, 495)
MAIN_EXIT = (2880, 5760, 1335, 495)
CHAPTER_FIRST_QUESTION = (2400, 4080, 1215, 375)
CHAPTER_END = (2280, 4560, 1455, 495)
QUESTION_BUTTONS = {
    1: (2040, 2160, 2415, 615),
    2: (2040, 2760, 2415, 615),
    3: (2040, 3360, 2415, 615),
}
QUESTION_END = (2040, 3960, 2415, 375)
SPLASH_CLIENT = (497, 314)
CHAPTER_CLIENT_PLACE = (11, 30)

# The chain as the learner answers it: the right button of each question, and the wrong button
# pressed first on three of them (one shown modally, one without blocking, one more modal).
CHAIN = [
    {"right": 1, "wrong": 2},  # "Yes"
    {"right": 3},  # "No"
    {"right": 2},  # "homework"
    {"right": 3, "wrong": 1},  # "Soccer", shown without blocking
    {"right": 1},  # "Music"
    {"right": 2, "wrong": 3},  # "TV"
    {"right": 2},  # "Good Morning"
    {"right": 3},  # "Good bye", shown without blocking
]

SETTINGS_KEYS = ("MainLeft", "MainTop", "MainWidth", "MainHeight")

# How the learner closes a message box: Enter, Space on its focused OK button, or a click on OK.
BOX_CLOSERS = ("Return", "space", "click")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(message):
    print(message, flush=True)


def run(*args):
    """Output of an X query; empty when the window it asks about has gone meanwhile."""
    result = subprocess.run(args, capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def wait_for(what, condition, timeout=20.0, interval=0.02):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


# --- the window manager's view ---------------------------------------------------------------


def window_name(window):
    return run("xdotool", "getwindowname", str(window)).rstrip("\n")


def window_type(window):
    return run("xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE")


def net_wm_state(window):
    return run("xprop", "-id", str(window), "_NET_WM_STATE")


def client_rect(window):
    """Place of the client area on the screen and its size, in pixels."""
    # xwininfo gives the absolute place of the client area; xdotool's getwindowgeometry adds
    # the frame offset once more under a reparenting window manager.
    info = run("xwininfo", "-id", str(window))
    fields = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("w", "Width"), ("h", "Height")):
        match = re.search(rf"^\s*{label}:\s+(-?\d+)", info, re.M)
        if not match:
            return None
        fields[key] = int(match.group(1))
    return (fields["x"], fields["y"], fields["w"], fields["h"])


def frame_extents(window):
    """Left, right, top, bottom of the frame the window manager put around the window."""
    match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)",
                      run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS"))
    return tuple(int(part) for part in match.groups()) if match else (0, 0, 0, 0)


def outer_rect(window):
    client = client_rect(window)
    if client is None:
        return None
    left, right, top, bottom = frame_extents(window)
    x, y, w, h = client
    return (x - left, y - top, w + left + right, h + top + bottom)


def screen_size():
    match = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", run("xdpyinfo"))
    return int(match.group(1)), int(match.group(2))


def active_window():
    text = run("xdotool", "getactivewindow").strip()
    return int(text) if text else None


class Program:
    """One run of the executable, with the windows it has on screen."""

    # Set for the Windows program: it runs under Wine, and `config` is a Wine prefix.
    wine = False

    def __init__(self, executable, config):
        self.config = config
        if Program.wine:
            environment = dict(os.environ, WINEPREFIX=config, WINEARCH="win32", WINEDEBUG="-all")
            command = ["wine", executable]
        else:
            environment = dict(os.environ, XDG_CONFIG_HOME=config)
            command = [executable]
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=environment)

    def windows(self):
        """The program's windows that are on screen, oldest first."""
        # xdotool gives up with an X error when a window it looks at goes away meanwhile (a
        # message box just closed): ask again then, rather than take that for no windows.
        for _ in range(50):
            result = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                capture_output=True, text=True)
            if "X Error" not in result.stderr:
                return sorted(int(line) for line in result.stdout.split())
            time.sleep(0.01)
        raise Failure("xdotool could not list the windows")

    def titled(self, title):
        return [window for window in self.windows() if window_name(window) == title]

    def message_box(self):
        boxes = [window for window in self.titled("Tavrel")
                 if Program.wine or "_NET_WM_WINDOW_TYPE_DIALOG" in window_type(window)]
        return boxes[0] if len(boxes) == 1 else None

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:.0f} s")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    @property
    def settings_file(self):
        if Program.wine:
            return os.path.join(self.config, "drive_c", "users", getpass.getuser(), "AppData",
                                "Roaming", "Tavrel", "Tavrel.conf")
        return os.path.join(self.config, "Tavrel", "Tavrel.conf")


def click(window, place):
    """A real click at the centre of a control, given in twips within the window's client area."""
    client = client_rect(window)
    check(client is not None, f"window {window} has gone before the click")
    left, top, width, height = (value / TWIPS_PER_PIXEL for value in place)
    x = round(client[0] + left + width / 2)
    y = round(client[1] + top + height / 2)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)


def activate(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=True)
    wait_for(f"window {window} to take the focus", lambda: active_window() == window)


def close_box(program, how):
    """Closes the message box now up and waits until it has gone."""
    box = wait_for("a message box titled \"Tavrel\"", program.message_box)
    wait_for("the message box to take the focus", lambda: active_window() == box)
    if how == "click":
        # The box holds one line of text over its only button, which the style centres; the
        # button's middle lies 24 pixels above the bottom edge.
        x, y, w, h = client_rect(box)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h - 24),
                        "click", "1"], check=True)
    else:
        subprocess.run(["xdotool", "key", "--clearmodifiers", how], check=True)
    wait_for(f"the message box to go ({how})", lambda: box not in program.windows())


def start_to_main_window(program, report_delay=False):
    """From start-up to the main window; returns the main window."""
    first = wait_for("the splash", program.windows, timeout=30.0, interval=0.005)
    splash_seen = time.monotonic()
    check(len(first) == 1, f"the splash should be the only window, got {len(first)}")
    splash = first[0]
    main = wait_for("the main window \"Form1\"", lambda: program.titled("Form1"),
                    timeout=30.0, interval=0.005)
    delay = time.monotonic() - splash_seen
    check(len(main) == 1, f"one main window expected, got {len(main)}")
    check(splash not in program.windows(), "the splash is still on screen beside the main window")
    if report_delay:
        log(f"splash to main window: {delay:.3f} s (designed {SPLASH_SECONDS:.0f} s)")
        # Only a lower bound: a slow machine makes the delay longer, never shorter.
        check(delay >= SPLASH_SECONDS - 0.25, f"the main window came after {delay:.3f} s")
    return main[0]


def open_chapter_window(program, main):
    click(main, MAIN_CHAPTER1)
    chapter = wait_for("the chapter window", lambda: [w for w in program.titled("Form1")
                                                      if w != main])
    check(len(chapter) == 1, "one chapter window expected")
    return chapter[0]


def question_windows(program):
    return program.titled("Project1")


def open_first_question(program, chapter):
    activate(chapter)
    click(chapter, CHAPTER_FIRST_QUESTION)
    question = wait_for("the first question window", lambda: question_windows(program))
    check(len(question) == 1, "one question window expected")
    wait_for("the question window to take the focus", lambda: active_window() == question[0])
    return question[0]


def answer(program, question, step, box_key):
    """Answers one question of the chain, a wrong answer first where the step says so, and
    waits until its window has gone."""
    if "wrong" in step:
        click(question, QUESTION_BUTTONS[step["wrong"]])
        close_box(program, box_key)
        check(question_windows(program) == [question],
              "a wrong answer must leave the question window as the only question window")
    click(question, QUESTION_BUTTONS[step["right"]])
    close_box(program, box_key)
    wait_for("the answered question window to go", lambda: question not in program.windows())


def settings(program):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    check(os.path.exists(program.settings_file), "no settings file was written")
    parser.read(program.settings_file)
    check(parser.has_section("Settings"), "the settings file has no section [Settings]")
    return {key: parser.get("Settings", key, fallback=None) for key in SETTINGS_KEYS}


def drag(start, offset, what):
    x, y = start
    dx, dy = offset
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"],
                   check=True)
    for fraction in (0.25, 0.5, 0.75, 1.0):
        subprocess.run(["xdotool", "mousemove", "--sync", str(round(x + dx * fraction)),
                        str(round(y + dy * fraction))], check=True)
        time.sleep(0.03)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    log(f"dragged {what} by {dx}, {dy}")


# --- the cases -------------------------------------------------------------------------------


def case_startup(program):
    windows = wait_for("the splash", program.windows, timeout=30.0, interval=0.005)
    check(len(windows) == 1, f"the splash should be the only window, got {len(windows)}")
    splash = windows[0]
    # Wine tells the window manager its own window types, not the toolkit's, and draws the
    # frames of windows without a title bar itself.
    if not Program.wine:
        check("_NET_WM_STATE_SKIP_TASKBAR" in net_wm_state(splash),
              "the splash does not ask to be left off the task bar")
        left, right, top, bottom = frame_extents(splash)
        check(0 < left <= 3 and left == right == top == bottom,
              f"the splash's frame {frame_extents(splash)} is no thin border alone")
    else:
        check(frame_extents(splash) == (0, 0, 0, 0), "the splash has a frame")
    x, y, w, h = client_rect(splash)
    if Program.wine:
        # Wine draws the border of a window without a title bar itself, inside its X window.
        border = w - SPLASH_CLIENT[0]
        check(0 < border <= 8 and h - SPLASH_CLIENT[1] == border,
              f"splash {w}x{h}: no thin border around its {SPLASH_CLIENT} client area")
    else:
        check((w, h) == SPLASH_CLIENT, f"splash size {w}x{h}, expected {SPLASH_CLIENT}")
    screen_w, screen_h = screen_size()
    check(abs(x + w / 2 - screen_w / 2) <= 1 and abs(y + h / 2 - screen_h / 2) <= 1,
          f"the splash at {x},{y} is not centred on the {screen_w}x{screen_h} screen")
    log(f"splash at {x},{y}, {w}x{h}, frame {frame_extents(splash)}")
    main = start_to_main_window(program, report_delay=True)
    check(program.windows() == [main], "the main window should be the only window")
    click(main, MAIN_EXIT)
    status = program.wait_exit()
    check(status == 0, f"\"Exit\" ended the program with status {status}")


def case_chain(program, executable):
    main = start_to_main_window(program)
    chapter = open_chapter_window(program, main)
    check(client_rect(chapter)[:2] == CHAPTER_CLIENT_PLACE,
          f"chapter window client area at {client_rect(chapter)[:2]}")
    question = open_first_question(program, chapter)

    # While the question is shown modally, "End" on the chapter window and "Exit" on the main
    # window, brought to the front, do nothing.
    for window, button in ((main, MAIN_EXIT), (chapter, CHAPTER_END)):
        subprocess.run(["xdotool", "windowraise", str(window)], check=True)
        time.sleep(0.2)
        click(window, button)
    time.sleep(0.5)
    check(program.process.poll() is None, "\"Exit\" ended the program under a modal question")
    check(sorted(program.windows()) == sorted([main, chapter, question]),
          "a click on a window under a modal question did something")
    activate(question)

    # The learner moves the first question window by its title bar and makes it larger by its
    # lower right corner: the placement saved is then none that the program could make up.
    x, y, w, h = outer_rect(question)
    drag((x + w // 2, y + 8), (70, 40), "the first question window")
    wait_for("the move to end", lambda: outer_rect(question)[:2] == (x + 70, y + 40))
    x, y, w, h = outer_rect(question)
    drag((x + w - 2, y + h - 2), (60, 30), "its lower right corner")
    wait_for("the resize to end", lambda: outer_rect(question)[2:] != (w, h))
    time.sleep(0.2)
    first_place = outer_rect(question)
    log(f"first question window as the window manager reports it: {first_place}")
    check(first_place[2:] != (w, h), "the resize did not take")

    for number, step in enumerate(CHAIN):
        answer(program, question, step, BOX_CLOSERS[number % len(BOX_CLOSERS)])
        if number + 1 < len(CHAIN):
            question = wait_for(f"question window {number + 2}",
                                lambda: question_windows(program))
            check(len(question) == 1, "one question window at a time expected")
            question = question[0]
            if number == 0:
                second_place = outer_rect(question)
                log(f"second question window: {second_place}")
                check(second_place == first_place,
                      "the second question window did not open where the first one was")
            wait_for("the question window to take the focus",
                     lambda: active_window() == question)
    wait_for("no question window left", lambda: not question_windows(program))
    check(sorted(program.titled("Form1")) == sorted([main, chapter]),
          "the main and the chapter window should be left")
    if Program.wine:
        # Wine hands the focus of a closed window to a window of its own that is not on screen,
        # where Windows would activate the window beneath: the learner clicks the chapter window,
        # and it answers.
        open_first_question(program, chapter)
        click(question_windows(program)[0], QUESTION_END)
        wait_for("the question window to go", lambda: not question_windows(program))
    else:
        wait_for("the chapter window to take the focus", lambda: active_window() == chapter)
    log("back at the chapter window")

    stored = settings(program)
    log(f"settings: {stored}")
    if Program.wine:
        # Wine keeps a Windows frame of its own around the client area, a few pixels off the
        # window manager's: the store holds that frame, whole pixels in twips, no default left.
        stored_pixels = [int(stored[key]) / TWIPS_PER_PIXEL for key in SETTINGS_KEYS]
        check(all(value.is_integer() for value in stored_pixels), f"settings {stored}")
        check(all(abs(value - seen) <= 8 for value, seen in zip(stored_pixels, first_place)),
              f"settings {stored} are not the window's frame {first_place}")
    else:
        expected = {key: str(value * TWIPS_PER_PIXEL)
                    for key, value in zip(SETTINGS_KEYS, first_place)}
        check(stored == expected, f"settings {stored}, expected {expected}")

    click(main, MAIN_EXIT)
    check(program.wait_exit() == 0, "\"Exit\" gave a non-zero status")

    # A second run opens the first question window at the stored place and size.
    second = Program(executable, program.config)
    try:
        main = start_to_main_window(second)
        chapter = open_chapter_window(second, main)
        question = open_first_question(second, chapter)
        time.sleep(0.2)
        reopened = outer_rect(question)
        log(f"second run, first question window: {reopened}")
        check(reopened == first_place, f"opened at {reopened}, stored {first_place}")
        click(question, QUESTION_END)
        wait_for("the question window to go", lambda: not question_windows(second))
        click(main, MAIN_EXIT)
        check(second.wait_exit() == 0, "\"Exit\" gave a non-zero status")
    finally:
        second.stop()


def case_exit_with_open_question(program):
    main = start_to_main_window(program)
    chapter = open_chapter_window(program, main)
    question = open_first_question(program, chapter)
    for number, step in enumerate(CHAIN[:3]):
        answer(program, question, {"right": step["right"]}, "Return")
        question = wait_for(f"question window {number + 2}", lambda: question_windows(program))[0]
    # The fourth question window is shown without blocking: the main window takes input.
    with open(program.settings_file, "rb") as file:
        before = file.read()
    before_stat = os.stat(program.settings_file)
    activate(main)
    click(main, MAIN_EXIT)
    status = program.wait_exit()
    check(status == 0, f"\"Exit\" ended the program with status {status}")
    check(not program.windows(), "windows are left after \"Exit\"")
    with open(program.settings_file, "rb") as file:
        check(file.read() == before, "\"Exit\" changed the settings file")
    check(os.stat(program.settings_file).st_mtime_ns == before_stat.st_mtime_ns,
          "\"Exit\" wrote the settings file")
    log("\"Exit\" with the fourth question window open: status 0, settings unchanged")


def case_close_windows(program):
    main = start_to_main_window(program)
    chapter = open_chapter_window(program, main)
    for window, what in ((main, "main window"), (chapter, "chapter window")):
        activate(window)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], check=True)
        wait_for(f"the {what} to close", lambda: window not in program.windows())
        log(f"closed the {what} from its frame")
        if window == main:
            time.sleep(0.5)
            check(program.process.poll() is None, "the program ended with the chapter window open")
            check(program.windows() == [chapter], "only the chapter window should be left")
    status = program.wait_exit()
    check(status == 0, f"the program ended with status {status}")


CASES = {
    "startup": case_startup,
    "chain": case_chain,
    "exit-with-open-question": case_exit_with_open_question,
    "close-windows": case_close_windows,
}


def copy_wine_prefix(source, target):
    """A prefix of the case's own, quick to make: Wine rewrites only its registry files, so the
    hundreds of megabytes of its system folder are shared as hard links."""

    def link_or_copy(from_path, to_path):
        if from_path.endswith(".reg"):
            return shutil.copy2(from_path, to_path)
        return os.link(from_path, to_path)

    shutil.copytree(source, target, symlinks=True, dirs_exist_ok=True,
                    copy_function=link_or_copy)


def main():
    arguments = sys.argv[1:]
    wine_prefix = None
    if len(arguments) == 4 and arguments[2] == "--wine":
        wine_prefix = arguments.pop()
        arguments.pop()
    if len(arguments) != 2 or arguments[0] not in CASES:
        print(f"usage: {sys.argv[0]} {{{'|'.join(CASES)}}} PATH-TO-TAVREL [--wine WINE-PREFIX]",
              file=sys.stderr)
        return 2
    name, executable = arguments[0], os.path.abspath(arguments[1])
    config = tempfile.mkdtemp(prefix="tavrel-e2e-")
    if wine_prefix:
        Program.wine = True
        copy_wine_prefix(wine_prefix, config)
    program = Program(executable, config)
    try:
        case = CASES[name]
        if name == "chain":
            case(program, executable)
        else:
            case(program)
    except Failure as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
        return 1
    finally:
        program.stop()
        if Program.wine:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=config))
        shutil.rmtree(config, ignore_errors=True)
    print(f"PASS {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
