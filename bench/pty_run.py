#!/usr/bin/env python3
# Drives ktxlst in a real 80 x 25 pseudo-terminal for bench/run: one whole dialogue (its
# terminal bytes), or a 10-second wait at the sort menu (its CPU time).
#
#   pty_run.py dialogue CMD...   sort 2, disk file, then N; prints "pty PATH" (the slave's
#                                name), "bytes N" and "status N"
#   pty_run.py idle SECONDS CMD...  waits at the sort menu; prints "idle_cpu_us N",
#                                   "idle_ticks N" and "total_cpu_us N"
# The environment (KARTOLUX, KTX_CLOCK) is passed on unchanged.
import fcntl
import os
import select
import struct
import sys
import termios
import time

ROWS, COLS = 25, 80
QUIET_S = 0.5      # no output for this long: the program is waiting for a key
DEADLINE_S = 60.0  # no dialogue step takes anywhere near this


def spawn(cmd):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        if slave > 2:
            os.close(slave)
        os.execvp(cmd[0], cmd)
    name = os.ttyname(slave)
    os.close(slave)
    return pid, master, name


class Session:
    def __init__(self, cmd):
        self.pid, self.master, self.name = spawn(cmd)
        self.out = bytearray()

    def pump(self, timeout):
        """Reads what is there within `timeout`; False once the terminal is closed."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: the last holder of the terminal is gone
            return False
        self.out += data
        return bool(data)

    def settle(self, text=None):
        """Reads until output stops for QUIET_S (and `text` has been seen, when given)."""
        start = time.monotonic()
        last = time.monotonic()
        size = len(self.out)
        while time.monotonic() - start < DEADLINE_S:
            if not self.pump(0.05):
                return
            if len(self.out) != size:
                size, last = len(self.out), time.monotonic()
            elif time.monotonic() - last >= QUIET_S and (text is None or text in self.out):
                return
        sys.exit(f"pty_run: timed out waiting for {text!r}")

    def key(self, k):
        os.write(self.master, k.encode())

    def finish(self):
        while self.pump(1.0):
            pass
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.master)
        return os.waitstatus_to_exitcode(status), usage


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def dialogue(cmd):
    s = Session(cmd)
    s.settle(b"Sort Option")
    s.key("2")
    s.settle(b"Destination")
    s.key("4")
    s.settle(b"(Y/N)")
    s.key("N")
    status, _ = s.finish()
    print(f"pty {s.name}")
    print(f"bytes {len(s.out)}")
    print(f"status {status}")


def idle(seconds, cmd):
    s = Session(cmd)
    s.settle(b"Sort Option")
    before = cpu_ticks(s.pid)
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        s.pump(0.5)
    after = cpu_ticks(s.pid)
    s.key("2")
    s.settle(b"Destination")
    s.key("0")  # any key but 2-4 leaves the program from the output menu
    status, usage = s.finish()
    tick_us = 1_000_000 // os.sysconf("SC_CLK_TCK")
    print(f"idle_ticks_us {(after - before) * tick_us}")
    print(f"total_cpu_us {int((usage.ru_utime + usage.ru_stime) * 1e6)}")
    print(f"status {status}")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "dialogue":
        dialogue(sys.argv[2:])
    elif len(sys.argv) >= 4 and sys.argv[1] == "idle":
        idle(float(sys.argv[2]), sys.argv[3:])
    else:
        sys.exit(__doc__ or "usage: pty_run.py dialogue CMD... | idle SECONDS CMD...")


if __name__ == "__main__":
    main()
