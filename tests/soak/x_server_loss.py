#!/usr/bin/env python3
"""The X server goes away under the running program: the program must end by itself within a
few seconds, without a crash (no abort or fault signal, so no core dump).

    x_server_loss.py PATH-TO-TAVREL
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import tavrel_e2e as e2e  # noqa: E402

EXIT_SECONDS = 5.0


def start_display(work):
    """A fresh Xvfb with openbox; returns the server and the window manager processes."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise e2e.Failure("Xvfb did not start")
    os.environ["DISPLAY"] = f":{number}"
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    os.environ.pop("WAYLAND_DISPLAY", None)
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, HOME=work),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        e2e.wait_for("the window manager", lambda: "window id" in e2e.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
    except e2e.Failure:
        for process in (manager, server):
            process.kill()
            process.wait()
        raise
    return server, manager


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="tavrel-xloss-")
    server = manager = program = None
    try:
        server, manager = start_display(work)
        os.chdir(work)  # where a core file would land
        program = e2e.Program(executable, work)
        main_window = e2e.start_to_main_window(program)
        chapter = e2e.open_chapter_window(program, main_window)
        e2e.open_first_question(program, chapter)
        server.send_signal(signal.SIGKILL)
        server.wait()
        lost = time.monotonic()
        status = program.wait_exit(EXIT_SECONDS)
        ended = time.monotonic() - lost
        print(f"X server killed with a question window shown modally: the program ended after "
              f"{ended:.2f} s with status {status}")
        if status < 0:
            raise e2e.Failure(f"the program died of signal {signal.Signals(-status).name}")
        cores = [name for name in os.listdir(work) if name.startswith("core")]
        e2e.check(not cores, f"core dump written: {cores}")
    except e2e.Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        for process in (program.process if program else None, manager, server):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
