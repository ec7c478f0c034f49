#!/usr/bin/env python3
"""Figures for the journal: the time a recovery takes for a session of
typed keys (with and without saves in it), from a real build/lumo killed
with SIGKILL, and the size of the journal it left.

    python3 bench/journal_bench.py [--kb 1024] [--saves 100] [--binary build/lumo]
"""
import argparse
import os
import pty
import random
import select
import shutil
import signal
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
F7 = b"\x1b[18~"


def start(binary, work, lumo, *args):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ["LUMO"] = lumo
        os.execv(binary, [binary, *args])
    return pid, fd


def drain(fd, until=None, quiet=0.3, timeout=600.0):
    """Reads output until `until` appears (or `quiet` seconds of silence)."""
    seen = b""
    end = time.time() + timeout
    last = time.time()
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                data = os.read(fd, 1 << 16)
            except OSError:
                break
            seen = (seen + data)[-4096:]
            last = time.time()
            if until and until in seen:
                return True
        elif until is None and time.time() - last > quiet:
            return True
    return False


def session(binary, kb, saves):
    root = tempfile.mkdtemp(prefix="lumo-jbench-")
    work, lumo = os.path.join(root, "work"), os.path.join(root, "lumo") + "/"
    os.mkdir(work)
    shutil.copytree(os.path.join(TOP, "data"), lumo)
    with open(os.path.join(work, "doc.txt"), "wb") as f:
        f.write(b"start\r\n")
    rng = random.Random(7)
    keys = bytearray()
    while len(keys) < kb * 1024:
        keys += bytes(rng.choice(b"abcdefghij klmnop") for _ in range(60)) + b"\r"
    pid, fd = start(binary, work, lumo, "doc.txt")
    drain(fd, b"F2 or F1 H", timeout=10)
    step = len(keys) // (saves + 1) if saves else len(keys)
    t0 = time.time()
    stream = bytearray()
    for i in range(0, len(keys), step):
        stream += keys[i:i + step]
        if saves and i + step < len(keys):
            stream += F7
    os.set_blocking(fd, False)
    at = 0
    while at < len(stream):
        try:
            at += os.write(fd, bytes(stream[at:at + 1024]))
        except BlockingIOError:
            pass
        # The editor's output is read as it comes, or it would stop.
        drain(fd, quiet=0.0, timeout=0.002)
    os.set_blocking(fd, True)
    drain(fd, quiet=1.0)
    typed = time.time() - t0
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    journal = os.path.getsize(os.path.join(work, "doc.JOU"))
    t0 = time.time()
    pid, fd = start(binary, work, lumo, "doc.txt")
    done = drain(fd, b"Recovery completed", timeout=600)
    recovery = time.time() - t0
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    shutil.rmtree(root)
    print(f"{kb} KB typed with {saves} saves: typing {typed:.1f} s, journal left {journal} bytes, "
          f"recovery {'%.2f s' % recovery if done else 'not finished'}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kb", type=int, default=1024)
    p.add_argument("--saves", type=int, default=100)
    p.add_argument("--binary", default=os.path.join(TOP, "build", "lumo"))
    a = p.parse_args()
    session(a.binary, a.kb, 0)
    session(a.binary, a.kb, a.saves)


if __name__ == "__main__":
    main()
