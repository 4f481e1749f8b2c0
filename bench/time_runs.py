#!/usr/bin/env python3
# Median wall time of whole processes, run alternately so that both see the same machine load:
#   time_runs.py RUNS 'NAME|STDIN|STDOUT|CMD ARG...' ...   prints "NAME median_ms min_ms" each.
# STDIN and STDOUT are files ('-' for /dev/null); STDOUT is emptied before every run.
# Used by bench/run: no shell around the commands, which would swamp a few milliseconds.
import os
import shlex
import statistics
import sys
import time


def run_once(stdin_path, stdout_path, argv):
    fd_in = os.open(stdin_path, os.O_RDONLY)
    fd_out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    actions = [(os.POSIX_SPAWN_DUP2, fd_in, 0), (os.POSIX_SPAWN_DUP2, fd_out, 1)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(fd_in)
    os.close(fd_out)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"time_runs: {argv[0]} ended with status {os.waitstatus_to_exitcode(status)}")
    return elapsed * 1000


def main():
    runs = int(sys.argv[1])
    commands = []
    for entry in sys.argv[2:]:
        name, stdin_path, stdout_path, cmd = entry.split("|", 3)
        paths = [os.devnull if p == "-" else p for p in (stdin_path, stdout_path)]
        commands.append((name, paths, shlex.split(cmd)))
    times = {name: [] for name, _, _ in commands}
    for name, paths, argv in commands:  # warm-up: caches, the dynamic loader
        for _ in range(3):
            run_once(*paths, argv)
    for _ in range(runs):
        for name, paths, argv in commands:
            times[name].append(run_once(*paths, argv))
    for name, _, _ in commands:
        print(f"{name} {statistics.median(times[name]):.3f} {min(times[name]):.3f}")


if __name__ == "__main__":
    main()
