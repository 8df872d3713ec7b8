#!/usr/bin/env python3
"""The running program's count on a busy machine, under tests/harness/with-services (see
loaded_count.sh): a window in front with input every 20 s, `spinners` processes keeping cores
busy, the program counting for `seconds`; then the seconds it credited against the wall-clock
seconds that passed.

The tick runs on the steady clock's one-second grid, whose place within the wall-clock second
is wherever the program started. With `--phase LOW` the program is started again until its ticks
fall at LOW or later within the wall second (read from the times its periodic saves reach the
disk), where a tick that comes late crosses into the next second."""
import argparse
import json
import os
import random
import subprocess
import sys
import time

ap = argparse.ArgumentParser()
ap.add_argument("binary")
ap.add_argument("--seconds", type=int, default=600)
ap.add_argument("--spinners", type=int, default=4)
ap.add_argument("--phase", type=float, default=None)
a = ap.parse_args()

tmp = os.environ["CORVEXA_TEST_TMP"]
appdata = os.path.join(tmp, "appdata")
store = os.path.join(appdata, "Corvexa", "tracker_store.json")
os.makedirs(os.path.dirname(store), exist_ok=True)
env = dict(os.environ, APPDATA=appdata)

spin = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(a.spinners)]
window_proc = subprocess.Popen(["xterm", "-T", "main.cpp — Code", "-e", "sleep", "100000"],
                               stderr=subprocess.DEVNULL)
window = subprocess.check_output(["xdotool", "search", "--sync", "--pid", str(window_proc.pid)],
                                 text=True).split()[0]


def front():
    subprocess.call(["xdotool", "windowactivate", window], stderr=subprocess.DEVNULL)
    subprocess.call(["xdotool", "mousemove", "--window", window, str(random.randrange(100)),
                     str(random.randrange(100))], stderr=subprocess.DEVNULL)


def start():
    mark = int(time.time())
    with open(store, "w") as f:
        json.dump({"state": {"date": time.strftime("%Y-%m-%d"), "accumulatedSeconds": 0,
                             "sessionCount": 1, "isRunning": True, "isPaused": False,
                             "currentSessionStartedAt": mark}, "history": []}, f)
    p = subprocess.Popen([a.binary], env=env, stderr=subprocess.DEVNULL)
    return p, mark


def save_phase(p, saves=2, limit=60):
    """The fraction of the wall second at which the periodic saves land (the earliest of
    `saves` of them, the tick being late at most)."""
    seen, last, end = [], None, time.time() + limit
    while len(seen) < saves and time.time() < end:
        front()
        try:
            m = os.stat(store).st_mtime_ns
        except FileNotFoundError:
            m = None
        if m is not None and m != last:
            if last is not None:
                seen.append((m % 1_000_000_000) / 1e9)
            last = m
        time.sleep(0.05)
    # A save just after the boundary belongs to a tick due just before it.
    return min(v + 1 if v < 0.1 else v for v in seen) if seen else None


tries = 0
while True:
    front()
    program, mark = start()
    if a.phase is None:
        break
    tries += 1
    ph = save_phase(program)
    if ph is not None and a.phase <= ph < 1:
        print(f"phase {ph:.3f} after {tries} starts", flush=True)
        break
    program.terminate()
    program.wait()

end = mark + a.seconds
while time.time() < end:
    front()
    time.sleep(min(20, max(0.1, end - time.time())))
program.terminate()
program.wait()
stop = time.time()
for s in spin:
    s.kill()
window_proc.kill()
s = json.load(open(store))["state"]
wall = stop - mark
got = s["accumulatedSeconds"]
print(f"wall {wall:.1f} s  credited {got} s  ({(got - wall) / wall * 100:+.2f} %)  "
      f"sessions {s['sessionCount']}  work {s['workSeconds']} web {s['webSeconds']} "
      f"game {s['gameSeconds']} chat {s['chatSeconds']}")
