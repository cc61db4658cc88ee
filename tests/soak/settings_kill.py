#!/usr/bin/env python3
"""Kills a loop of settings saves with SIGKILL at random moments, again and again, and reads
the settings file back after every kill: it must always hold the four keys as numbers. Then the
next save must take away the temporary files that the kills left behind.

    settings_kill.py PATH-TO-SETTINGS_HAMMER [KILLS]
"""

import os
import random
import select
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KEYS = ("MainLeft", "MainTop", "MainWidth", "MainHeight")
NUMBER = re.compile(r"-?\d+(\.\d+)?")
# How a save names the temporary file that replaces the settings file once it is whole, as the
# next save takes it for a killed save's: six letters with a capital among them (six small
# letters may be a user's own copy, "Tavrel.conf.backup", which stays).
TEMPORARY = re.compile(r"Tavrel\.conf\.(?=[a-z]*[A-Z])[A-Za-z]{6}")
# A save takes milliseconds; one that waits this long is stuck on a lock.
STALL_SECONDS = 5.0


def read_back(hammer, environment):
    """The four texts as the settings store reads them, and as they stand in the file."""
    output = subprocess.run([hammer, "read"], env=environment, capture_output=True, text=True,
                            check=True).stdout
    stored = dict(line.split("=", 1) for line in output.splitlines())
    path = os.path.join(environment["XDG_CONFIG_HOME"], "Tavrel", "Tavrel.conf")
    with open(path, encoding="utf-8") as file:
        text = file.read()
    return stored, text


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    hammer = os.path.abspath(sys.argv[1])
    kills = int(sys.argv[2]) if len(sys.argv) == 3 else 200
    config = tempfile.mkdtemp(prefix="tavrel-sigkill-")
    environment = dict(os.environ, XDG_CONFIG_HOME=config)
    seed = int(os.environ.get("TAVREL_SOAK_SEED", time.time_ns() % 1000003))
    chance = random.Random(seed)
    print(f"seed {seed}, {kills} kills")
    try:
        rounds_seen = set()
        for kill in range(1, kills + 1):
            lock = os.path.join(config, "Tavrel", "Tavrel.conf.lock")
            lock_left = open(lock, "rb").read() if os.path.exists(lock) else None
            started = time.monotonic()
            process = subprocess.Popen([hammer], env=environment, stdout=subprocess.PIPE,
                                       text=True)
            ready, _, _ = select.select([process.stdout], [], [], STALL_SECONDS)
            if not ready:
                process.stdout.readline()
                waited = time.monotonic() - started
                process.kill()
                process.wait()
                print(f"FAIL after kill {kill - 1}: the next save waited {waited:.1f} s for the "
                      f"lock file a killed save left behind ({lock_left!r})")
                return 1
            if process.stdout.readline().strip() != "saving":
                print(f"FAIL: the saver did not start (status {process.wait()})")
                return 1
            time.sleep(chance.uniform(0, 0.03))
            process.send_signal(signal.SIGKILL)
            process.wait()
            stored, text = read_back(hammer, environment)
            if sorted(stored) != sorted(KEYS) or not all(
                    NUMBER.fullmatch(stored[key]) for key in KEYS):
                print(f"FAIL after kill {kill}: the store reads back {stored}\n--- file:\n{text}")
                return 1
            for key in KEYS:
                if not re.search(rf"^{key}=" + re.escape(stored[key]) + "$", text, re.M):
                    print(f"FAIL after kill {kill}: {key} not in the file as read:\n{text}")
                    return 1
            rounds_seen.add(stored["MainLeft"])
        # Temporary files that kills left behind go with the next save once they are too old to
        # belong to a save still running.
        folder = os.path.join(config, "Tavrel")
        leftovers = [name for name in os.listdir(folder) if TEMPORARY.fullmatch(name)]
        an_hour_ago = time.time() - 3600
        for name in leftovers:
            os.utime(os.path.join(folder, name), (an_hour_ago, an_hour_ago))
        process = subprocess.Popen([hammer], env=environment, stdout=subprocess.PIPE, text=True)
        # The first saves may find the lock of the last kill still too young to take away.
        deadline = time.monotonic() + STALL_SECONDS
        while True:
            remaining = [name for name in leftovers if os.path.exists(os.path.join(folder, name))]
            if not remaining or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        process.kill()
        process.wait()
        if remaining:
            print(f"FAIL: the next save left the temporary files of killed saves: {remaining}")
            return 1
        print(f"PASS: {kills} kills, the file always held four numbers "
              f"({len(rounds_seen)} different rounds seen); the next save removed "
              f"{len(leftovers)} temporary files that kills left behind")
        return 0
    finally:
        shutil.rmtree(config, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
