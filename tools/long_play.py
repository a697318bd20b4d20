#!/usr/bin/env python3
"""Long play: many consecutive races through the lobby (play, start race, the race to its
winner, continue) in one headless run of the real binary, with the resident memory of the
process sampled as each race is won.

Prints the resident memory at a few races and the growth between two of them; exits 1
when the run fails, when fewer races than asked were won, or when the growth from race
FROM to the last race reaches --max-growth-mb or was not measured (a run of no more than
FROM races measures none). The roster holds a photo and a photo cut short. Under LeakSanitizer (a build with
-DMR_SANITIZE=ON and ASAN_OPTIONS=detect_leaks=1) a leak makes the run fail at exit.

Usage: long_play.py BINARY [--races N] [--from-race M] [--max-growth-mb X] [--work DIR]
"""
import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

def png(width, height, rgb, damaged=False):
    """A small opaque PNG of one colour; damaged, its pixel data is no zlib stream (the
    file is whole and well formed, only decoding it fails)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = zlib.compress(b"".join(b"\x00" + bytes(rgb) * width for _ in range(height)))
    if damaged:
        rows = bytes(len(rows))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", rows) + chunk(b"IEND", b""))


# One marble with a photo and one whose stored photo cannot be decoded (the decode fails
# inside SDL, on the picture preparation thread), so that a leak check covers that thread.
MARBLES = [("Ruby", "#E0115F", png(32, 32, (200, 40, 60))), ("Jade", "#00A86B", png(32, 32, (0, 160, 90), True)),
           ("Onyx", "#353839", b""), ("Amber", "#FFBF00", b"")]


def document(marbles):
    items = ",".join(f'{{"selectedBorder":null,"name":"{n}","color":"{c}",'
                     f'"imageBase64":"{base64.b64encode(p).decode()}"}}' for n, c, p in marbles)
    return '{"items":[' + items + "]}"


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--races", type=int, default=500)
    parser.add_argument("--from-race", type=int, default=50)
    parser.add_argument("--max-growth-mb", type=float, default=2.0)
    parser.add_argument("--work")
    args = parser.parse_args()
    binary = os.path.realpath(args.binary)
    folder = args.work or tempfile.mkdtemp(prefix="marble-race-long-play-")
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    for key, value in (("marbles", document(MARBLES)), ("racingMarbles", document(MARBLES))):
        subprocess.run([binary, "prefs", "--data-dir", data, "set-string", key, value], check=True,
                       stdout=subprocess.DEVNULL)

    lines = ["until lobbyPanel 30"]
    for _ in range(args.races):
        lines += ["click playButton", "until racingMarblesView 10", "click startRaceButton",
                  "until continueButton 300", "click continueButton", "until lobbyPanel 30"]
    lines.append("quit")
    script = os.path.join(folder, "long.script")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    log = os.path.join(folder, "long.log")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    out = open(os.path.join(folder, "long.out"), "w")
    proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--log", log, "--script", script],
                            cwd=folder, stdout=out, stderr=subprocess.STDOUT, env=env)
    samples = {}  # race number -> resident KiB sampled as its winner line appears
    seen = 0
    offset = 0
    pending = ""
    while proc.poll() is None:
        time.sleep(0.01)
        if not os.path.exists(log):
            continue
        with open(log, errors="replace") as f:
            f.seek(offset)
            chunk = f.read()
            offset = f.tell()
        pending += chunk
        *complete, pending = pending.split("\n")
        for line in complete:
            if "Race winner: " in line:
                seen += 1
                kb = rss_kb(proc.pid)
                if kb is not None:
                    samples[seen] = kb
    status = proc.wait()
    out.close()
    with open(log, errors="replace") as f:
        won = sum("Race winner: " in line for line in f)
    seconds = time.monotonic() - started

    marks = sorted({1, 10, args.from_race, args.races // 2, args.races} & set(samples))
    print("long play: " + ", ".join(f"race {r}: {samples[r] / 1024:.1f} MB" for r in marks), flush=True)
    failed = False
    if status != 0:
        with open(os.path.join(folder, "long.out"), errors="replace") as f:
            tail = [l for l in f.read().splitlines() if "script line" in l or "ERROR" in l or "leak" in l]
        print(f"FAIL: the run exited with status {status}: {' | '.join(tail[:5])}")
        failed = True
    if won < args.races:
        print(f"FAIL: {won} races won of {args.races}")
        failed = True
    # The last winner may be read only after the process has gone: the last race sampled.
    last = max(samples) if samples else 0
    if args.races > args.from_race:
        if args.from_race in samples and last > args.from_race:
            growth = (samples[last] - samples[args.from_race]) / 1024
            print(f"long play: {won} races in {seconds:.0f} s; resident memory grew {growth:+.2f} MB "
                  f"from race {args.from_race} to race {last}", flush=True)
            if growth >= args.max_growth_mb:
                print(f"FAIL: the growth reaches {args.max_growth_mb} MB")
                failed = True
        else:
            print(f"FAIL: the resident memory was not sampled at race {args.from_race} and after it")
            failed = True
    else:
        # A short run (the leak check) has no growth to measure.
        print(f"long play: {won} races in {seconds:.0f} s", flush=True)
    if not args.work and not failed:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
