#!/usr/bin/env python3
"""Start-up and quit of whole game processes, two builds side by side.

    bench/processTimes.py BEFORE_FORTLINK AFTER_FORTLINK [ROUNDS]

Each round runs both binaries, alternately, headless on the dummy drivers with a fresh documents
folder, driven through `--script -`:
  start-up: from the process start to the answer of its first command (`wait 16`), which comes
            once start-up is done, the menu is up and one frame of it has run;
  quit:     from sending `exit` (leave as a player would: records saved, databases closed) to
            the end of the process.
With a display (DISPLAY set, e.g. under xvfb-run -a) it also times the quit in a window: the
game is left 2.5 s on its menu, then SIGTERM (which SDL turns into the window's close) until
the process ends. Prints the median of each and after/before ratios."""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(binary):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    with tempfile.TemporaryDirectory(prefix="fortlink-times-") as docs:
        t0 = time.perf_counter()
        p = subprocess.Popen([binary, "--headless", "--script", "-", "--documents", docs], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True, bufsize=1)
        p.stdin.write("wait 16\n")
        p.stdin.flush()
        while p.stdout.readline().strip() not in ("ok", ""):
            pass
        started = time.perf_counter() - t0
        t1 = time.perf_counter()
        p.stdin.write("exit\n")
        p.stdin.flush()
        p.wait()
        quit_time = time.perf_counter() - t1
        return started * 1000, quit_time * 1000


def window_quit(binary):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    with tempfile.TemporaryDirectory(prefix="fortlink-times-") as docs:
        p = subprocess.Popen([binary, "--documents", docs], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        time.sleep(2.5)
        t = time.perf_counter()
        p.send_signal(signal.SIGTERM)
        p.wait()
        return (time.perf_counter() - t) * 1000


def main():
    before, after = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    times = {before: ([], [], []), after: ([], [], [])}
    one_run(before), one_run(after)  # warm the file cache
    for _ in range(rounds):
        for b in (before, after):
            s, q = one_run(b)
            times[b][0].append(s)
            times[b][1].append(q)
    rows = [("start-up to the menu", 0), ("quit", 1)]
    if os.environ.get("DISPLAY"):
        for _ in range(max(3, rounds // 3)):
            for b in (before, after):
                times[b][2].append(window_quit(b))
        rows.append(("quit in a window", 2))
    for what, i in rows:
        mb, ma = statistics.median(times[before][i]), statistics.median(times[after][i])
        print(f"{what:22s} before {mb:7.1f} ms   after {ma:7.1f} ms   after/before {ma / mb:.2f}")


if __name__ == "__main__":
    main()
