#!/usr/bin/env python3
"""Measures the real program beside a bare Qt Widgets program and prints tables of figures,
each the median of several runs. Figures only: nothing here passes or fails.

Run on a display of its own with a window manager (tests/desktop/with-desktop.sh):
    compare.py [--runs N] [--wine WINE-PREFIX] TAVREL BARE_QT TRACED_TAVREL TRACED_BARE_QT

Each program comes in two builds: as shipped, and built with the step trace (the CMake option
TAVREL_STEP_TRACE). Each run starts each program twice. The traced build is timed: both
programs mark the moment a key reaches a message box and each window's first paint, and the
quiz marks every phase in between, on the monotonic clock that this script reads too. The build
as shipped gives the processor time of the idle main window, the peak resident memory after a
pass through the chain, and the executable's size.

The bare program does the visible work of the quiz's step from a right answer: a message box
closed with Enter, then a window with as many controls as a question window, in the old one's
place, shown modally.
"""

import argparse
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import tavrel_e2e as e2e  # noqa: E402

IDLE_SECONDS = 10.0
TICKS = os.sysconf("SC_CLK_TCK")
PAUSE_SECONDS = 5.0
BARE_STEPS = len(e2e.CHAIN) - 1

# The phases of the quiz's step from a right answer, each from the mark before it to its own;
# together they make the whole step, from the key on the praise box to the next window's first
# paint.
STEP_PHASES = [
    ("key on the box to the box closed", "box-closed"),
    ("box closed to the handler resumed", "box-returned"),
    ("unload and save", "unloaded"),
    ("load: building the controls", "built"),
    ("load: restoring the placement", "restored"),
    ("show to mapped", "exposed"),
    ("mapped to first paint flushed", "painted"),
]
# From the end of the start-up pause to the main window's first paint.
START_PHASES = [
    ("loading the main window, its marquee with it", "built"),
    ("unloading the splash", "unloaded"),
    ("show to mapped", "exposed"),
    ("mapped to first paint flushed", "painted"),
]


# --- the processes ---------------------------------------------------------------------------


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def peak_resident_kilobytes(pid):
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def idle_cpu_share(pid):
    time.sleep(1.0)  # let the window settle after it was first shown
    before = cpu_ticks(pid)
    time.sleep(IDLE_SECONDS)
    return 100.0 * (cpu_ticks(pid) - before) / (TICKS * IDLE_SECONDS)


@contextlib.contextmanager
def started(executable, trace_path=None):
    """The program started with an empty configuration of its own (under Wine, a fresh copy of
    the prefix), writing its step trace to trace_path if one is given."""
    config = tempfile.mkdtemp(prefix="tavrel-bench-")
    if e2e.Program.wine:
        e2e.copy_wine_prefix(started.wine_prefix, config)
    saved_stderr = os.dup(2)
    try:
        if trace_path:
            with open(trace_path, "w") as trace:
                os.dup2(trace.fileno(), 2)
        program = e2e.Program(executable, config)
    finally:
        os.dup2(saved_stderr, 2)
        os.close(saved_stderr)
    try:
        yield program
    finally:
        program.stop()
        if e2e.Program.wine:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=config))
        shutil.rmtree(config, ignore_errors=True)


started.wine_prefix = None


def first_visible(program, timeout=60.0):
    return e2e.wait_for("a first window", program.windows, timeout=timeout, interval=0.002)


def new_window(program, title, old, timeout=10.0):
    return e2e.wait_for(f"a new window \"{title}\"",
                        lambda: [w for w in program.titled(title) if w not in old],
                        timeout=timeout, interval=0.005)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def click_again(window, place):
    """A click on a control of a window that has just taken the place of one like it: the
    pointer may be there already, so nothing waits for it to move."""
    x, y, _, _ = e2e.client_rect(window)
    left, top, width, height = (value / e2e.TWIPS_PER_PIXEL for value in place)
    subprocess.run(["xdotool", "mousemove", str(round(x + left + width / 2)),
                    str(round(y + top + height / 2)), "click", "1"], check=True)


def count_painted(trace_path):
    with open(trace_path, errors="replace") as file:
        return sum(" painted " in line for line in file)


def close_praise_box(program, trace_path=None):
    """Closes the praise box with Enter. With a trace, waits until the program has painted its
    next window: the file is read, not the X server asked, so that nothing but the two
    programs and the window manager keeps the server busy during the step."""
    box = e2e.wait_for("the praise box", program.message_box, interval=0.005)
    e2e.wait_for("the box to take the focus", lambda: e2e.active_window() == box,
                 interval=0.005)
    painted = count_painted(trace_path) if trace_path else 0
    key("Return")
    if trace_path:
        e2e.wait_for("the next window's first paint",
                     lambda: count_painted(trace_path) > painted, interval=0.005)


def tavrel_chain(program, trace_path=None):
    """One pass through the chain from start-up; returns the main window."""
    main = e2e.wait_for("the main window", lambda: program.titled("Form1"), timeout=60.0,
                        interval=0.005)[0]
    chapter = e2e.open_chapter_window(program, main)
    question = e2e.open_first_question(program, chapter)
    for number, step in enumerate(e2e.CHAIN):
        e2e.click(question, e2e.QUESTION_BUTTONS[step["right"]])
        last = number + 1 == len(e2e.CHAIN)
        close_praise_box(program, None if last else trace_path)
        if last:
            break
        question = new_window(program, "Project1", [question])[0]
        e2e.wait_for("the question window to take the focus",
                     lambda: e2e.active_window() == question)
    e2e.wait_for("the chain to end", lambda: not e2e.question_windows(program))
    return main


def bare_steps(program, trace_path=None):
    window = first_visible(program)[0]
    for _ in range(BARE_STEPS):
        e2e.wait_for("the window to take the focus", lambda: e2e.active_window() == window)
        # Its first button lies where a question window's first answer does.
        click_again(window, e2e.QUESTION_BUTTONS[1])
        close_praise_box(program, trace_path)
        window = new_window(program, "Bare", [window])[0]
    e2e.wait_for("the last window to take the focus", lambda: e2e.active_window() == window)


# --- the trace -------------------------------------------------------------------------------


class Trace:
    def __init__(self, path):
        self.marks = []
        with open(path, errors="replace") as file:
            for line in file:
                parts = line.split()
                if len(parts) == 4 and parts[0] == "tavrel-trace":
                    self.marks.append((int(parts[1]) / 1e9, parts[2], parts[3]))

    def find(self, phase, window=None, after=float("-inf")):
        for stamp, name, where in self.marks:
            if stamp >= after and name == phase and (window is None or where == window):
                return stamp
        return None

    def all(self, phase):
        return [(stamp, where) for stamp, name, where in self.marks if name == phase]


def first_paint_after(trace, stamp):
    for painted, window in trace.all("painted"):
        if painted >= stamp and window != "-":
            return painted, window
    return None, None


def step_figures(trace, with_phases):
    """Per step: key on the box to the next window's first paint, and the phases."""
    steps = []
    presses = [stamp for stamp, _ in trace.all("box-key")]
    for number, pressed in enumerate(presses):
        next_press = presses[number + 1] if number + 1 < len(presses) else float("inf")
        painted, window = first_paint_after(trace, pressed)
        if painted is None or painted > next_press:
            continue  # the last box, whose step opens no window
        step = {"step": painted - pressed}
        if with_phases:
            previous = pressed
            for label, phase in STEP_PHASES:
                # The old window is unloaded; the marks after it are the next window's.
                of = None if phase.startswith("box") or phase == "unloaded" else window
                at = trace.find(phase, of, pressed)
                if at is None or at > painted:
                    break
                step[label] = at - previous
                previous = at
            corrected = trace.find("corrected", window, pressed)
            step["corrections"] = int(corrected is not None and corrected < next_press)
        steps.append(step)
    return steps


def start_figures(trace, started_at):
    figures = {}
    painted = trace.all("painted")
    if painted:
        figures["start"] = painted[0][0] - started_at
    pause_start, pause_end = trace.find("pause-start"), trace.find("pause-end")
    main_painted = trace.find("painted", "Form1")
    if pause_start is not None and main_painted is not None:
        figures["pause"] = main_painted - pause_start
    if pause_end is not None:
        figures["pause loop"] = pause_end - pause_start
        previous = pause_end
        for label, phase in START_PHASES:
            window = "frmSplash" if phase == "unloaded" else "Form1"
            at = trace.find(phase, window, pause_end)
            if at is None:
                break
            figures[label] = at - previous
            previous = at
    return figures


# --- the runs --------------------------------------------------------------------------------


def timed_figures(traced, drive):
    """Start-up and step figures of the traced build, driven by drive(program, trace_path)."""
    figures = {}
    trace_path = tempfile.mktemp(prefix="tavrel-trace-")
    try:
        with started(traced, trace_path) as program:
            first_visible(program)
            figures["start seen"] = time.monotonic() - program.started
            drive(program, trace_path)
            started_at = program.started
        trace = Trace(trace_path)
        figures.update(start_figures(trace, started_at))
        figures["steps"] = step_figures(trace, with_phases=True)
    finally:
        with contextlib.suppress(FileNotFoundError):
            os.remove(trace_path)
    return figures


def quiet_figures(executable, wait_shown, drive):
    """The processor time of the build as shipped once wait_shown(program) has returned, and
    its peak resident memory after drive(program)."""
    with started(executable) as program:
        pid = program.process.pid
        wait_shown(program)
        figures = {"cpu": idle_cpu_share(pid)}
        drive(program)
        figures["memory"] = peak_resident_kilobytes(pid)
    return figures


def measure_tavrel(executable, traced, quiet):
    def through_the_chain_and_out(program, trace_path):
        main = tavrel_chain(program, trace_path)
        e2e.activate(main)
        e2e.click(main, e2e.MAIN_EXIT)
        program.wait_exit(30.0)

    def main_window_shown(program):
        e2e.wait_for("the main window", lambda: program.titled("Form1"), timeout=60.0)

    figures = timed_figures(traced, through_the_chain_and_out)
    if quiet:
        figures.update(quiet_figures(executable, main_window_shown, tavrel_chain))
    return figures


def measure_bare(executable, traced, quiet):
    figures = timed_figures(traced, bare_steps)
    if quiet:
        figures.update(quiet_figures(executable, first_visible, bare_steps))
    return figures


# --- the tables ------------------------------------------------------------------------------


def median_of(runs, key):
    values = [run[key] for run in runs if key in run]
    return statistics.median(values) if values else None


def median_step(runs, key):
    values = [step[key] for run in runs for step in run.get("steps", []) if key in step]
    return statistics.median(values) if values else None


def ms(value):
    return "-" if value is None else f"{value * 1000:.1f} ms"


def mib(value):
    return "-" if value is None else f"{value / 1024:.1f} MiB"


def percent(value):
    return "-" if value is None else f"{value:.2f} %"


def kib(value):
    return f"{value / 1024:.0f} KiB"


def ratio(ours, bare):
    return f"{ours / bare:.2f}" if ours is not None and bare else "-"


def print_table(header, rows):
    widths = [max(len(row[column]) for row in rows + [header]) for column in range(len(header))]
    line = "  ".join("%-*s" if column == 0 else "%*s" for column in range(len(header)))

    def show(row):
        print(line % tuple(value for pair in zip(widths, row) for value in pair))

    show(header)
    print("  ".join("-" * width for width in widths))
    for row in rows:
        show(row)
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--wine", metavar="WINE-PREFIX")
    parser.add_argument("tavrel")
    parser.add_argument("bare")
    parser.add_argument("traced_tavrel")
    parser.add_argument("traced_bare")
    arguments = parser.parse_args()
    wine = arguments.wine is not None
    if wine:
        e2e.Program.wine = True
        started.wine_prefix = os.path.abspath(arguments.wine)
    # Under Wine the processor time and memory of the Windows program are Wine's as much as its
    # own: only the times are measured there.
    quiet = not wine

    tavrel_runs, bare_runs = [], []
    for run in range(1, arguments.runs + 1):
        print(f"run {run} of {arguments.runs}...", file=sys.stderr, flush=True)
        tavrel_runs.append(measure_tavrel(os.path.abspath(arguments.tavrel),
                                          os.path.abspath(arguments.traced_tavrel), quiet))
        bare_runs.append(measure_bare(os.path.abspath(arguments.bare),
                                      os.path.abspath(arguments.traced_bare), quiet))

    start_key = "start seen" if wine else "start"
    start_label = ("process start to first window (splash) seen by the window manager" if wine
                   else "process start to first window (splash) painted")
    rows = [(start_label, ms(median_of(tavrel_runs, start_key)),
             ms(median_of(bare_runs, start_key)),
             ratio(median_of(tavrel_runs, start_key), median_of(bare_runs, start_key)))]
    pause = median_of(tavrel_runs, "pause")
    if pause is not None:
        rows.append(("pause start to main window painted (error against 5 s)",
                     f"{pause:.3f} s ({(pause - PAUSE_SECONDS) * 1000:+.1f} ms)", "-", "-"))
    ours, bare = median_step(tavrel_runs, "step"), median_step(bare_runs, "step")
    rows.append(("right answer: key on the box to the next window painted", ms(ours), ms(bare),
                 ratio(ours, bare)))
    if quiet:
        ours, bare = median_of(tavrel_runs, "memory"), median_of(bare_runs, "memory")
        rows.append(("peak resident memory after a pass", mib(ours), mib(bare), ratio(ours, bare)))
        ours, bare = median_of(tavrel_runs, "cpu"), median_of(bare_runs, "cpu")
        rows.append((f"CPU of the idle main window over {IDLE_SECONDS:.0f} s", percent(ours),
                     percent(bare), "-"))
    sizes = (os.path.getsize(arguments.tavrel), os.path.getsize(arguments.bare))
    rows.append(("executable size", kib(sizes[0]), kib(sizes[1]), f"{sizes[0] / sizes[1]:.2f}"))
    title = "Windows program under Wine" if wine else "figure"
    print_table((f"{title} (median of {arguments.runs} runs)", "tavrel", "bare Qt", "ratio"),
                rows)

    rows = [(label, ms(median_step(tavrel_runs, label)), ms(median_step(bare_runs, label)))
            for label, _ in STEP_PHASES]
    rows.append(("whole step", ms(median_step(tavrel_runs, "step")),
                 ms(median_step(bare_runs, "step"))))
    corrections = sum(step.get("corrections", 0) for run in tavrel_runs
                      for step in run.get("steps", []))
    steps = sum(len(run.get("steps", [])) for run in tavrel_runs)
    rows.append(("outer frame corrected after the margins came", f"{corrections} of {steps}",
                 "-"))
    print_table(("the step by phase (median of every step)", "tavrel", "bare Qt"), rows)

    rows = [("the pause itself (five seconds)", ms(median_of(tavrel_runs, "pause loop")))]
    rows += [(label, ms(median_of(tavrel_runs, label))) for label, _ in START_PHASES]
    print_table(("end of the start-up pause by phase (median)", "tavrel"), rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
