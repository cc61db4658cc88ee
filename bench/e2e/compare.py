#!/usr/bin/env python3
"""Measures the real program beside a bare Qt Widgets program and prints a table of figures,
each the median of several runs. Figures only: nothing here passes or fails.

Run on a display of its own with a window manager (tests/desktop/with-desktop.sh):
    compare.py [--runs N] PATH-TO-TAVREL PATH-TO-BARE_QT

A window counts as painted once the window manager shows it (mapped and viewable): both
programs draw their first frame as they are mapped, and both are measured the same way.
"""

import argparse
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


def first_visible(program, poll=0.002, timeout=30.0):
    return e2e.wait_for("a first window", program.windows, timeout=timeout, interval=poll)


def new_window(program, title, old, timeout=10.0):
    return e2e.wait_for(f"a new window \"{title}\"",
                        lambda: [w for w in program.titled(title) if w not in old],
                        timeout=timeout, interval=0.002)


def measure_tavrel(executable):
    config = tempfile.mkdtemp(prefix="tavrel-bench-")
    program = e2e.Program(executable, config)
    figures = {}
    try:
        pid = program.process.pid
        first_visible(program)
        splash_seen = time.monotonic()
        figures["start"] = splash_seen - program.started
        main = e2e.wait_for("the main window", lambda: program.titled("Form1"), timeout=30.0,
                            interval=0.002)[0]
        figures["splash"] = time.monotonic() - splash_seen
        figures["cpu"] = idle_cpu_share(pid)

        chapter = e2e.open_chapter_window(program, main)
        question = e2e.open_first_question(program, chapter)
        steps = []
        for number, step in enumerate(e2e.CHAIN):
            e2e.click(question, e2e.QUESTION_BUTTONS[step["right"]])
            box = e2e.wait_for("the praise box", program.message_box, interval=0.002)
            e2e.wait_for("the box to take the focus", lambda: e2e.active_window() == box,
                         interval=0.002)
            pressed = time.monotonic()
            subprocess.run(["xdotool", "key", "space"], check=True)
            if number + 1 == len(e2e.CHAIN):
                break
            question = new_window(program, "Project1", [question])[0]
            steps.append(time.monotonic() - pressed)
            e2e.wait_for("the question window to take the focus",
                         lambda: e2e.active_window() == question)
        e2e.wait_for("the chain to end", lambda: not e2e.question_windows(program))
        figures["step"] = statistics.median(steps)
        figures["memory"] = peak_resident_kilobytes(pid)
        e2e.activate(main)
        e2e.click(main, e2e.MAIN_EXIT)
        program.wait_exit()
    finally:
        program.stop()
        shutil.rmtree(config, ignore_errors=True)
    return figures


def measure_bare(executable):
    config = tempfile.mkdtemp(prefix="bare-bench-")
    program = e2e.Program(executable, config)
    figures = {}
    try:
        pid = program.process.pid
        window = first_visible(program)[0]
        figures["start"] = time.monotonic() - program.started
        figures["cpu"] = idle_cpu_share(pid)
        steps = []
        for _ in range(len(e2e.CHAIN) - 1):
            e2e.wait_for("the window to take the focus", lambda: e2e.active_window() == window)
            pressed = time.monotonic()
            subprocess.run(["xdotool", "key", "space"], check=True)
            window = new_window(program, "Bare", [window])[0]
            steps.append(time.monotonic() - pressed)
        figures["step"] = statistics.median(steps)
        figures["memory"] = peak_resident_kilobytes(pid)
    finally:
        program.stop()
        shutil.rmtree(config, ignore_errors=True)
    return figures


def median_of(runs, key):
    values = [run[key] for run in runs if key in run]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("tavrel")
    parser.add_argument("bare")
    arguments = parser.parse_args()

    tavrel_runs, bare_runs = [], []
    for run in range(1, arguments.runs + 1):
        print(f"run {run} of {arguments.runs}...", file=sys.stderr, flush=True)
        tavrel_runs.append(measure_tavrel(os.path.abspath(arguments.tavrel)))
        bare_runs.append(measure_bare(os.path.abspath(arguments.bare)))

    def ms(value):
        return f"{value * 1000:.1f} ms"

    def mib(value):
        return f"{value / 1024:.1f} MiB"

    def percent(value):
        return f"{value:.2f} %"

    splash = median_of(tavrel_runs, "splash")
    rows = [
        ("process start to first window (splash) on screen", "start", ms),
        ("right answer's OK to the next window on screen", "step", ms),
        ("peak resident memory after a pass", "memory", mib),
        (f"CPU of the idle main window over {IDLE_SECONDS:.0f} s", "cpu", percent),
    ]
    table = []
    for label, key, shown in rows:
        ours, bare = median_of(tavrel_runs, key), median_of(bare_runs, key)
        ratio = f"{ours / bare:.2f}" if bare else "-"
        table.append((label, shown(ours), shown(bare), ratio))
    table.insert(1, ("splash to main window (error against 5 s)",
                     f"{splash:.3f} s ({(splash - 5) * 1000:+.1f} ms)", "-", "-"))
    sizes = (os.path.getsize(arguments.tavrel), os.path.getsize(arguments.bare))
    table.append(("executable size", f"{sizes[0] / 1024:.0f} KiB", f"{sizes[1] / 1024:.0f} KiB",
                  f"{sizes[0] / sizes[1]:.2f}"))

    header = ("figure (median of %d runs)" % arguments.runs, "tavrel", "bare Qt", "ratio")
    widths = [max(len(row[column]) for row in table + [header]) for column in range(4)]
    line = "  ".join("%-*s" if column == 0 else "%*s" for column in range(4))
    print(line % (widths[0], header[0], widths[1], header[1], widths[2], header[2], widths[3],
                  header[3]))
    print("  ".join("-" * width for width in widths))
    for row in table:
        print(line % (widths[0], row[0], widths[1], row[1], widths[2], row[2], widths[3],
                      row[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
