#!/usr/bin/env python3
"""Figures for the whole editor: peak resident memory and time of real runs
of build/lumo driven by a start-up command file, beside cp of the same file.

    python3 bench/editor_bench.py [--mb 100] [--binary build/lumo]
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def make_text(path, size):
    line = b"The quick brown fox jumps over the lazy dog, again and again.\r\n"
    block = line * (1 << 14)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            chunk = block[:left]
            f.write(chunk)
            left -= len(chunk)


# A small runner in C: a child forked from this interpreter would count the
# interpreter's own pages in its peak, so the editor is started from a tiny
# process that reports the editor's peak resident set alone.
RUNNER_SOURCE = r"""
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
    pid_t pid = fork();
    if (pid == 0) { execv(argv[1], argv + 1); _exit(127); }
    int status; struct rusage ru;
    wait4(pid, &status, 0, &ru);
    fprintf(stderr, "%ld %d\n", ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
"""


def build_runner(work):
    src = os.path.join(work, "runner.c")
    exe = os.path.join(work, "runner")
    with open(src, "w") as f:
        f.write(RUNNER_SOURCE)
    subprocess.run(["cc", "-O2", "-o", exe, src], check=True)
    return exe


def run(runner, binary, lumo, args, cwd):
    """Runs the editor with no terminal; returns (seconds, peak RSS in KB, status)."""
    env = dict(os.environ, LUMO=lumo, TMPDIR=cwd)
    start = time.monotonic()
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out:
        p = subprocess.run([runner, binary] + args, cwd=cwd, env=env, stdin=null_in,
                           stdout=null_out, stderr=subprocess.PIPE, check=True)
    seconds = time.monotonic() - start
    rss, status = (int(x) for x in p.stderr.split()[-2:])
    return seconds, rss, status


def timed(fn):
    start = time.monotonic()
    fn()
    return time.monotonic() - start


def scenario(runner, binary, work, name, commands, file_name, args=("-j",)):
    lumo = os.path.join(work, "lumo") + "/"
    with open(os.path.join(lumo, "Lumocom.Txt"), "wb") as f:
        f.write(commands.encode() + b"\r\n")
    seconds, rss, status = run(runner, binary, lumo, list(args) + [file_name], work)
    print(f"{name:<52} {seconds:7.3f} s   peak RSS {rss / 1024:6.2f} MB   exit {status}")
    return seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mb", type=int, default=100)
    ap.add_argument("--binary", default=os.path.join(TOP, "build", "lumo"))
    opt = ap.parse_args()
    opt.binary = os.path.abspath(opt.binary)

    work = tempfile.mkdtemp(prefix="lumo-bench-")
    try:
        runner = build_runner(work)
        lumo = os.path.join(work, "lumo")
        os.mkdir(lumo)
        for f in ("Lumokeys.Txt", "ruler0.txt", "LUMOHELP.TXT"):
            shutil.copy(os.path.join(TOP, "data", f), lumo)
        big = os.path.join(work, "big.txt")
        small = os.path.join(work, "small.txt")
        make_text(big, opt.mb << 20)
        make_text(small, 2000)
        original = big + ".orig"
        shutil.copy(big, original)

        print(f"file of {opt.mb} MB, binary {opt.binary}")
        cp_time = min(timed(lambda: shutil.copyfile(original, big + ".cp")) for _ in range(3))
        cat_time = min(timed(lambda: subprocess.run(f"cat '{original}' > '{big}.cat'", shell=True))
                       for _ in range(3))
        print(f"{'cp of the same file (copyfile)':<52} {cp_time:7.3f} s")
        print(f"{'cat of the same file (read and write)':<52} {cat_time:7.3f} s")

        scenario(runner, opt.binary, work, "small file: open, save, quit", ":X.", "small.txt")
        scenario(runner, opt.binary, work, "small file: open, type, save, quit (journal on)",
                 "+@EB:I/x/:X.", "small.txt", args=())
        shutil.copy(original, big)
        t = scenario(runner, opt.binary, work, f"{opt.mb} MB: open, save, quit (load + save)", ":X.", "big.txt")
        print(f"{'  load + save beside cp / cat':<52} {t / cp_time:7.1f} x / {t / cat_time:.1f} x")
        shutil.copy(original, big)
        scenario(runner, opt.binary, work, f"{opt.mb} MB: open, go to the end, type, save, quit",
                 "+@EB:I/x/:X.", "big.txt")
        shutil.copy(original, big)
        scenario(runner, opt.binary, work, f"{opt.mb} MB: the same with the journal on",
                 "+@EB:I/x/:X.", "big.txt", args=())
        shutil.copy(original, big)
        scenario(runner, opt.binary, work, f"{opt.mb} MB: find a word absent from the text",
                 "^E(+@F/zebra/)():Q.", "big.txt")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
