#!/usr/bin/env python3
"""Resident memory of a headless bot soak, taken at every return to the title.

    scripts/rss_curve.py BINARY [--runs N] [--seed S] [--out FILE.tsv]

The game writes its telemetry into a pipe this script reads, so the game waits on the reader and each
reading belongs to the frame just read. At each return from a run to the title the process's
/proc/PID/smaps is summed by kind of mapping: the malloc heap, anonymous mappings (large allocations,
arenas, thread stacks), the main thread's stack, the game's own binary, shared libraries, other files.
One tab-separated line per run (kB); the summary gives the resident total at run 5 and at the end and
the spread after run 5, which a flat curve keeps within +-0.2 MB.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

KINDS = ("rss", "heap", "anon", "stack", "binary", "libs", "files")


def classify(path, binary):
    if path == "[heap]":
        return "heap"
    if path == "[stack]":
        return "stack"
    if path == "" or path.startswith("[anon") or path.startswith("[stack:"):
        return "anon"
    if path.startswith("["):  # vdso, vvar, vsyscall
        return "files"
    if os.path.realpath(path) == binary:
        return "binary"
    if ".so" in os.path.basename(path):
        return "libs"
    return "files"


def snapshot(pid, binary):
    totals = dict.fromkeys(KINDS, 0)
    kind = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split(None, 5)
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", head[0]):
                kind = classify(head[5].strip() if len(head) > 5 else "", binary)
            elif head[0] == "Rss:":
                kb = int(head[1])
                totals[kind] += kb
                totals["rss"] += kb
    return totals


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", help="write the per-run table here as well")
    ap.add_argument("extra", nargs="*", help="more options for the game, after --")
    args = ap.parse_args()
    binary = os.path.realpath(args.binary)

    with tempfile.TemporaryDirectory() as work:
        pipe = os.path.join(work, "telemetry")
        os.mkfifo(pipe)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
        game = subprocess.Popen(
            [binary, "--headless", "--autoplay", "--runs", str(args.runs), "--seed", str(args.seed),
             "--data-dir", os.path.join(work, "data"), "--telemetry", pipe, *args.extra],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        rows = []
        previous = None
        with open(pipe) as telemetry:
            try:  # the smallest pipe keeps the game within a frame or two of the line read
                import fcntl
                fcntl.fcntl(telemetry.fileno(), 1031, 4096)  # F_SETPIPE_SZ
            except OSError:
                pass
            for line in telemetry:
                m = re.search(r'"state":"?([A-Z_]+)', line)
                state = m.group(1) if m else None
                if state == "MENU" and previous == "GAME":
                    rows.append(snapshot(game.pid, binary))
                previous = state
        code = game.wait()
    # The last return to the title is read while the game is already closing down.
    rows = rows[:-1]

    table = ["run\t" + "\t".join(KINDS)]
    table += [f"{i + 1}\t" + "\t".join(str(r[k]) for k in KINDS) for i, r in enumerate(rows)]
    if args.out:
        with open(args.out, "w") as f:
            f.write("\n".join(table) + "\n")
    else:
        print("\n".join(table))
    if code != 0:
        print(f"rss_curve: the game exited with {code}", file=sys.stderr)
        return 1
    if len(rows) < 6:
        print(f"rss_curve: only {len(rows)} returns to the title", file=sys.stderr)
        return 1
    after = [r["rss"] for r in rows[5:]]
    for k in KINDS:
        col = [r[k] for r in rows[4:]]
        print(f"rss_curve: {k:7s} run 5 {col[0] / 1024:7.2f} MB, last {col[-1] / 1024:7.2f} MB, "
              f"after run 5 {min(col) / 1024:7.2f} .. {max(col) / 1024:7.2f} MB", file=sys.stderr)
    spread = (max(after) - rows[4]["rss"]) / 1024, (min(after) - rows[4]["rss"]) / 1024
    print(f"rss_curve: {len(rows)} runs; resident after run 5 within {spread[1]:+.2f} .. {spread[0]:+.2f} MB "
          f"of run 5", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
