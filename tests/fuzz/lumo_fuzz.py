#!/usr/bin/env python3
"""Fuzzers that run the real editor binary.

Two kinds of input, both deterministic by seed:

  commands  a start-up command file (Lumocom.Txt) made from the command and
            entity tables (names, signs, counts up to very large ones, groups
            nested deep, conditionals, delimited strings, file commands aimed
            at files of a private directory, SYS through a harmless
            interpreter) mixed with random bytes, ending in :Q or :X; the
            edited file is one of several kinds (short, long lines, many
            pages, binary bytes, CR LF, a line of 40 000+ characters).
  keys      mutated or generated key definition files (Lumokeys.Txt) and
            ruler files (ruler0.txt .. ruler9.txt), with a short start-up
            command file or a few typed keys.

Every input runs in a fresh directory with LUMO pointing at its own copy of
the editor's files, standard input from /dev/null or from the typed keys, a
time limit and a file-size limit.  When run as root the editor runs as the
user "nobody", so that no input can write outside the private directory.

Outcomes: ok, crash (death by a signal), sanitizer (an AddressSanitizer or
UndefinedBehaviorSanitizer report on standard error), hang (the time limit,
confirmed by a second run with a longer limit, or a string that repeats
without end and goes on after a Ctrl-C typed at the time limit), and the
classes that are not faults: endless (a string that repeats without end,
such as 0(.), stopped by the Ctrl-C), slow (finished within the longer
limit) and limit (the file-size limit).

Findings that match a fault listed in known_faults.txt are counted as known
and do not fail the run; any other finding does.  --strict (or
LUMO_FUZZ_STRICT=1) makes known findings fail too.  Failing inputs are saved,
shortened when that is cheap, as directories that run.sh replays.
"""

import argparse
import concurrent.futures
import json
import os
import pwd
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(TOP, "data")

# ---------------------------------------------------------------- tables

COMMANDS_NOARG = ["A", "B", "CE", "CH", "CL", "LD", "LI", "LS", "M", "NL", "NS", "OL", "OS",
                  "REP", "RF", "RS", "SEL", "TAB", "TI", "UC", "UL", "UM", "UPAG", "UPAR",
                  "UPD", "USEN", "USR", "UU", "UW", "WC", "WD", "WI", "Z"]
# Commands that wait for keys or end the editor: rarer, since standard input
# is at its end and they cut the run short.
COMMANDS_RARE = ["H", "RL", "Q", "X"]
COMMANDS_ENTITY = ["CC", "CD", "CU", "D", "EAP", "GE", "GAP", "SL", "TAD", "TF"]
COMMANDS_STRING = ["I", "OE", "OM"]
COMMANDS_FILE = ["FE", "FG", "FS", "FX", "PL", "PR", "PS"]
COMMANDS_KEY = ["LK", "LNE", "LNL", "SK"]
ENTITIES = ["BB", "EB", "EL", "C", "F", "L", "M", "N", "PAG", "PAR", "SEN", "SR", "V", "W"]
FILE_COMMAND_NAMES = COMMANDS_FILE + ["SYS"]

# Names the file commands may use: all inside the private directory.
SAFE_NAMES = ["f1.txt", "f2.txt", "cmd1.txt", "cmd2.txt", "paste.txt", "out.txt",
              "sub/o.txt", "t.txt", "missing.txt", "sub", "T.TXT", "t", "o.$$1", "f1.BAK"]
DELIMS = "/'\"|,#x.:("
SMALL_TEXTS = ["", "o", "t", "x(", ")|", "one", "the", " ", "\t", "\x0c", "a.b", "cat", "CAT",
               "(", ")", "^E", ":Q", "@W", "%F", "!", "?", "\\", "\x1a", "\r"]
HUGE_COUNTS = [32767, 32768, 40000, 65535, 65536, 65537, 99999, 131072, 2147483647,
               2147483648, 4294967296, 10 ** 12, 10 ** 20]


class Gen:
    """A command-string generator over one random stream."""

    def __init__(self, rng, allow_deep=True):
        self.r = rng
        self.allow_deep = allow_deep

    def count(self):
        r = self.r.random()
        if r < 0.55:
            return ""
        if r < 0.85:
            return str(self.r.randint(1, 5))
        if r < 0.92:
            return str(self.r.choice([0, 0, 6, 9, 10, 12, 20, 50, 100, 132, 133, 200]))
        if r < 0.97:
            return str(self.r.randint(300, 3000))
        return str(self.r.choice(HUGE_COUNTS))

    def sign(self):
        return self.r.choice(["", "", "+", "-"])

    def delim(self, avoid=""):
        while True:
            d = self.r.choice(DELIMS)
            if d not in avoid:
                return d

    def text(self):
        r = self.r.random()
        if r < 0.6:
            return self.r.choice(SMALL_TEXTS)
        if r < 0.8:
            return "".join(self.r.choice(SMALL_TEXTS) for _ in range(self.r.randint(1, 6)))
        if r < 0.9:
            return self.r.choice("abc ") * self.r.choice([127, 128, 129, 200])
        return "".join(chr(self.r.randint(1, 255)) for _ in range(self.r.randint(1, 12)))

    def string_arg(self, content=None):
        s = self.text() if content is None else content
        d = self.delim(avoid=s)
        close = d if self.r.random() < 0.93 else ""
        return d + s + close

    def file_arg(self):
        name = self.r.choice(SAFE_NAMES)
        d = self.delim(avoid=name)
        return d + name + d

    def key_spec(self):
        r = self.r.random()
        if r < 0.85:
            pre = "G" if self.r.random() < 0.3 else ""
            if self.r.random() < 0.5:
                return pre + "A%03d" % self.r.choice([1, 2, 5, 9, 13, 26, 27, 65, 97, 126, 127])
            return pre + "F%03d" % self.r.choice([0, 7, 16, 27, 30, 44, 48])
        return self.r.choice(["A1", "A12", "X001", "A999", "F049", "GX01", "G", "A00", "Fabc", ""])

    def entity(self):
        name = self.r.choice(ENTITIES)
        if self.r.random() < 0.04:
            name = self.r.choice(["XYZ", "", "P", "E", "S", "U"])
        s = self.sign() + self.count()
        if self.r.random() < 0.2:
            s += self.sign() + self.count()
        s += "@" + name
        if name == "F":
            s += self.string_arg()
        return s

    def command(self):
        r = self.r.random()
        prefix = self.sign() + self.count() + ":"
        if r < 0.3:
            name = self.r.choice(COMMANDS_NOARG)
            return prefix + self.case(name)
        if r < 0.5:
            return prefix + self.case(self.r.choice(COMMANDS_ENTITY)) + self.entity()
        if r < 0.66:
            return prefix + self.case(self.r.choice(COMMANDS_STRING)) + self.string_arg()
        if r < 0.71:
            return prefix + self.case("SUB") + self.sub_args()
        if r < 0.79:
            return prefix + self.case(self.r.choice(COMMANDS_FILE)) + self.file_arg()
        if r < 0.81:
            return prefix + "SYS" + self.r.choice(["//", "/true/", "/echo hi/", "'ls'"])
        if r < 0.86:
            return prefix + self.case("K") + self.key_spec() + self.string_arg(self.small_string())
        if r < 0.92:
            return prefix + self.case(self.r.choice(COMMANDS_KEY)) + self.key_spec()
        if r < 0.935:
            return prefix + self.r.choice(COMMANDS_RARE)
        return prefix + self.r.choice(["JOIN", "", "NLZ", "SUBX", "TADD", "q", "ZZZZZZZZZ"])

    def case(self, name):
        return name.lower() if self.r.random() < 0.1 else name

    def sub_args(self):
        a, b = self.text(), self.text()
        d = self.delim(avoid=a + b)
        return d + a + d + b + (d if self.r.random() < 0.93 else "")

    def small_string(self):
        """A short command string, for a key definition (K) or a group."""
        return "".join(self.element(depth=2) for _ in range(self.r.randint(0, 3)))

    def element(self, depth=0):
        r = self.r.random()
        if r < 0.42:
            return self.command()
        if r < 0.62:
            return self.entity()
        if r < 0.72 and depth < 4:
            body = "".join(self.element(depth + 1) for _ in range(self.r.randint(0, 3)))
            return self.count() + "(" + body + (")" if self.r.random() < 0.95 else "")
        if r < 0.77 and depth < 4:
            return "^" + self.r.choice("CcEe") + "(" + self.element(depth + 1) + ")" + \
                ("(" + self.element(depth + 1) + ")" if self.r.random() < 0.7 else "")
        if r < 0.82:
            return self.r.choice([".", "|", ")", "(", "^", "^X(", "+", "-", "@", ":", " "])
        if r < 0.86:
            return self.r.choice(["A", "B", "F013", "GA001", "%", "!", "?", "\n"])
        if r < 0.9:
            return "".join(chr(self.r.randint(0, 255)) for _ in range(self.r.randint(1, 6)))
        return self.entity()

    def line(self):
        n = self.r.randint(1, 5)
        s = "".join(self.element() for _ in range(n))
        # Most lines catch their own errors, so that the lines after them
        # still run.
        if self.r.random() < 0.6:
            s = "^E(" + s + ")()"
        return s

    def deep(self):
        """A string of groups nested deep: too deep for a line of the
        start-up file, so it goes into a command file run by FX."""
        n = self.r.choice([50, 300, 1000, 5000, 40000, 120000]) if self.allow_deep else 50
        inner = self.r.choice(["+@C", ":I/x/", ".", "", "-@W", "^C(.)"])
        close = ")" * n if self.r.random() < 0.7 else ""
        return "1(" * n if self.r.random() < 0.5 else "(" * n, inner, close


# ---------------------------------------------------------------- texts

def make_text(rng, kind):
    if kind == "none":
        return None
    if kind == "empty":
        return b""
    if kind == "short":
        return b"The cat sat on the mat.\r\nA second line; and more.\r\n\r\n  Indented para\x0cnext page\r\n"
    if kind == "prose":
        words = ["the", "cat", "sat", "on", "a", "mat.", "Then", "it", "left;", "(why?)", "\t", "x"]
        lines = []
        for _ in range(rng.randint(5, 300)):
            lines.append(" ".join(rng.choice(words) for _ in range(rng.randint(0, 25))))
        return ("\r\n".join(lines) + "\r\n").encode()
    if kind == "longlines":
        return b"".join(bytes(rng.choice(b"ab \t.") for _ in range(rng.randint(100, 3000))) + b"\r\n"
                        for _ in range(rng.randint(2, 20)))
    if kind == "pages":
        out = []
        for p in range(rng.randint(20, 60)):
            for i in range(rng.randint(20, 80)):
                out.append(b"page %d line %d of the text\r\n" % (p, i))
            out.append(b"\x0c")
        return b"".join(out)
    if kind == "binary":
        return bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 6000)))
    if kind == "crlf":
        parts = [b"one\r\n", b"two\r", b"\r\n", b"\n", b"three\r\r\n", b"\x1a", b"four", b"\r"]
        return b"".join(rng.choice(parts) for _ in range(rng.randint(1, 200)))
    if kind == "hugeline":
        n = rng.choice([32766, 32767, 32768, 40000, 65529, 70000])
        ch = rng.choice([b"x", b" ", b"\t", b"\x9b", b"ab "])
        body = (ch * (n // len(ch) + 1))[:n]
        if rng.random() < 0.5:
            body += b"x"
        return b"short\r\n" + body + b"\r\nafter\r\n"
    if kind == "indent":
        return b" " * rng.choice([133, 200, 5000, 40000]) + b"x\r\nsecond\r\n"
    raise ValueError(kind)


TEXT_KINDS = ["none", "empty", "short", "prose", "longlines", "pages", "binary", "crlf",
              "hugeline", "indent"]
TEXT_WEIGHTS = [3, 4, 20, 15, 10, 6, 10, 10, 8, 6]


# ---------------------------------------------------------------- cases

def latin1(s):
    return s.encode("latin-1", errors="replace")


def safe_file_arguments(line):
    """True when every file command in the line names a file of the private
    directory.  The generator makes only such names, but random bytes can
    build others; a line that might leave the directory is dropped."""
    up = line.upper()
    for name in FILE_COMMAND_NAMES:
        start = 0
        while True:
            i = up.find(name, start)
            if i < 0:
                break
            start = i + 1
            j = i + len(name)
            if j >= len(line):
                continue
            d = line[j]
            k = line.find(d, j + 1)
            arg = line[j + 1:] if k < 0 else line[j + 1:k]
            if name == "SYS":
                continue   # the interpreter is /bin/true whatever the line
            if "/" in arg.replace("sub/", "") or ".." in arg or arg.startswith("~") or "\\" in arg:
                return False
    return True


def gen_command_case(rng, allow_deep=True):
    g = Gen(rng, allow_deep)
    kind = rng.choices(TEXT_KINDS, TEXT_WEIGHTS)[0]
    text = make_text(rng, kind)
    args = []
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        args.append(rng.choice(["-j", "-b", "-e", "-J", "-B", "-E", "-3", "-100", "-32767",
                                "-32768", "-99999"]))
    if text is not None:
        args.append("t.txt")
        if rng.random() < 0.1:
            args.append("out.txt")
    files = {}
    if text is not None:
        files["t.txt"] = text
    if rng.random() < 0.5:
        files["f1.txt"] = make_text(rng, rng.choice(["short", "prose", "crlf", "binary"]))
    if rng.random() < 0.3:
        files["paste.txt"] = b"pasted\r\ntext\x1aafter"
    # Command files for FX: ordinary lines, sometimes groups nested deep,
    # sometimes a file that runs itself or the other one.
    extra = []
    for name in ("cmd1.txt", "cmd2.txt"):
        if rng.random() < 0.4:
            lines = [g.line() for _ in range(rng.randint(1, 4))]
            r = rng.random()
            if r < 0.15:
                lines.append("".join(g.deep()))
            elif r < 0.2:
                lines.append(":FX/%s/" % name)
            elif r < 0.25:
                lines.append(":FX/%s/" % ("cmd2.txt" if name == "cmd1.txt" else "cmd1.txt"))
            if rng.random() < 0.3:
                lines.insert(rng.randint(0, len(lines)), rng.choice([";comment", "", ";:Q"]))
            extra.append(name)
            files[name] = "\r\n".join(lines).encode("latin-1", errors="replace")
    lines = []
    for _ in range(rng.randint(1, 6)):
        lines.append(g.line())
    if rng.random() < 0.1:
        # Lines that go straight for the limits: repeats without end, counts
        # past 16 bits, lines built wider than 32767 columns, indentation
        # past the last tab stop.
        sharp = rng.choice([
            "0(%s)" % rng.choice(["+@C", ".", "+@BB", "-@EB", "+@C:UPD", ":TI"]),
            "%d(%s)" % (rng.choice(HUGE_COUNTS), rng.choice([":I/a/", "+@C", ".", "-@W"])),
            "%d:%s" % (rng.choice(HUGE_COUNTS + [3000, 20000]), rng.choice(["I/a/", "TAB", "NL", "LI", "CH"])),
            "%d(:I/%s/)" % (rng.choice([3000, 8000, 16384, 32767]), rng.choice(["a", "abcd", "\t"])),
            "%s:TAD%s@L" % (rng.choice(["-", "+", "-3", "20"]), rng.choice(["", "2", "-"])),
            "+@EL:TAB:LS-@L:%s" % rng.choice(["NL", "TAB", "LI", "CL", "TF+@PAR"]),
        ])
        lines.insert(rng.randint(0, len(lines)), "^E(" + sharp + ")()")
    if extra and rng.random() < 0.7:
        lines.insert(rng.randint(0, len(lines)), ":FX/%s/" % rng.choice(extra))
    lines.append(rng.choice([":Q", ":Q", ":X", ":q", ":x"]))
    if rng.random() < 0.1:
        lines.append(":Q")
    lines = [ln for ln in lines if safe_file_arguments(ln)]
    for name in extra:
        fl = [ln for ln in files[name].decode("latin-1").split("\r\n") if safe_file_arguments(ln)]
        files[name] = "\r\n".join(fl).encode("latin-1")
    # Lines of the start-up file end at a line feed; one inside a string
    # simply starts a new line.
    files["@Lumocom.Txt"] = "\n".join(lines).encode("latin-1", errors="replace") + b"\n"
    return {"args": args, "files": files, "keys": None, "text_kind": kind}


KEY_BYTES = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[5~", b"\x1b[6~", b"\x1b[2~",
             b"\x1b[3~", b"\x1bOP", b"\x1bOQ", b"\x1bOR", b"\x1bOS", b"\x1b[15~", b"\x1b[17~",
             b"\x1b[18~", b"\x1b[19~", b"\x1b[20~", b"\x1b[21~", b"\x1b[23~", b"\x1b[24~",
             b"\x1bOp", b"\x1bOq", b"\x1bOr", b"\x1bOs", b"\x1bOt", b"\x1bOu", b"\x1bOv",
             b"\x1bOw", b"\x1bOx", b"\x1bOy", b"\x1bOm", b"\x1bOn", b"\x1bOM", b"\r", b"\t",
             b"\x7f", b"\x08", b"\x01", b"\x05", b"\x17", b"\x0b", b"\x15", b"\x19", b"\x1a",
             b"\x1b", b"\x1b\x1b", b"\x1b[", b"\x1b[99999~", b"a", b"x", b"L", b"W", b"R", b"J",
             b"T", b"I", b"A", b" ", b"-", b"0", b"1", b"3", b"9", b"\x00"]
RULER_COMMANDS = [":TAB", "3:TAB", "40:TAB", ":NL", ":LS", ":LI", "5:LI", "9:LD", ":CL",
                  ":TF+@PAR", ":TAD+@L", "-:TAD+@L", "2:TAD+3@L", ":I/one two three four five six seven/",
                  "20(:I/word /)", "+@EL", "-@L", ":SUB/ /  /", ":OL", "+@W", ":TF+@EB"]


def mutate_bytes(rng, data, long_ok=True):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        op = rng.random()
        if not data:
            data += b"A001:I/x/.\r\n"
        i = rng.randrange(len(data))
        if op < 0.25:
            data[i] ^= 1 << rng.randrange(8)
        elif op < 0.4:
            data[i] = rng.randint(0, 255)
        elif op < 0.5:
            del data[i:i + rng.randint(1, 40)]
        elif op < 0.6:
            data = data[:i]
        elif op < 0.7:
            data[i:i] = rng.choice([b"99999", b"2147483648", b"-1", b"4294967297", b"000",
                                    b"\x1a", b"\x00", b"\r", b"\n", b"\r\n", b"\x1b[", b"%",
                                    b"!", b"?", b"!/", b"?'", b"%Q", b" "])
        elif op < 0.8 and long_ok:
            data[i:i] = bytes([rng.choice(b"A:x(1 ")]) * rng.choice([126, 127, 128, 300, 5000])
        elif op < 0.9:
            j = rng.randrange(len(data))
            data[i:i] = data[j:j + rng.randint(1, 80)]
        else:
            data[i:i] = bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 10)))
    return bytes(data)


def gen_key_file(rng):
    g = Gen(rng, allow_deep=False)
    lines = []
    used = set()
    for _ in range(rng.randint(1, 40)):
        r = rng.random()
        if r < 0.1:
            lines.append(";" + g.text())
            continue
        pre = "G" if rng.random() < 0.3 else ""
        letter = rng.choice("AAAFF")
        num = rng.choice([rng.randint(0, 127), rng.randint(0, 48), 128, 999, 49, 255])
        digits = "%03d" % num if rng.random() < 0.9 else rng.choice(["1", "12", "1x3", "", "0000"])
        if r < 0.15:
            pre, letter = rng.choice([("", "X"), ("G", "X"), ("", ""), ("", " "), ("g", "a")])
        body = g.small_string() + rng.choice([".", "", "", "!/Key:/", "?'Name:'", "%F", "%N"])
        if rng.random() < 0.1:
            body = ":FS" + g.file_arg() + body
        key_name = pre + letter + digits
        if key_name in used and rng.random() < 0.7:
            continue
        used.add(key_name)
        lines.append(key_name + body)
    # The keys that end the editor should mostly still be there.
    if rng.random() < 0.8:
        lines.append("A017:Q.")
    return ("\r\n".join(lines) + rng.choice(["\r\n", "", "\n", "\r\n\x1a"])).encode("latin-1", "replace")


def gen_ruler(rng):
    items = []
    for _ in range(rng.randint(0, 40)):
        letter = rng.choice("LWARJIT" * 4 + "X \x00lt")
        r = rng.random()
        if r < 0.6:
            num = str(rng.randint(1, 132))
        elif r < 0.8:
            num = str(rng.choice([0, -1, 133, 200, 32767, 32768, 65536, 2147483647, 2147483648,
                                  -2147483649, 10 ** 15]))
        elif r < 0.9:
            num = rng.choice(["", " 5", "\t7", "x", "+3", "-", "1e5"])
        else:
            num = str(rng.randint(1, 132)) + rng.choice(["", "\r\n", "\n"])
        items.append(letter + num + rng.choice(["  ", " ", " ", "\n", "x", ""]))
    return "".join(items).encode("latin-1", "replace")


def gen_key_case(rng):
    shipped = {}
    for name in os.listdir(DATA):
        with open(os.path.join(DATA, name), "rb") as f:
            shipped[name] = f.read()
    lumo = dict(shipped)
    r = rng.random()
    if r < 0.45:
        lumo["Lumokeys.Txt"] = mutate_bytes(rng, shipped["Lumokeys.Txt"])
    elif r < 0.7:
        lumo["Lumokeys.Txt"] = gen_key_file(rng)
    for d in range(10):
        name = "ruler%d.txt" % d
        r = rng.random()
        if r < 0.25 and name in shipped:
            lumo[name] = mutate_bytes(rng, shipped[name])
        elif r < 0.45 or (d == 0 and r < 0.6):
            lumo[name] = gen_ruler(rng)
        elif r < 0.5 and name in lumo and d != 0:
            del lumo[name]
    if rng.random() < 0.03:
        del lumo["ruler0.txt"]
    kind = rng.choices(["empty", "short", "prose", "longlines", "indent"], [2, 6, 6, 2, 1])[0]
    files = {"t.txt": make_text(rng, kind)}
    keys = None
    if rng.random() < 0.5:
        cmds = [rng.choice(RULER_COMMANDS) for _ in range(rng.randint(1, 5))]
        cmds.append(rng.choice([":Q", ":X"]))
        files["@Lumocom.Txt"] = ("\n".join(cmds) + "\n").encode()
    else:
        # Typed keys, read until standard input ends; the ruler editor F9
        # and its digits read and write the other ruler files.
        seq = []
        for _ in range(rng.randint(1, 40)):
            if rng.random() < 0.15:
                seq.append(b"\x1b[20~")   # F9: the ruler editor
            seq.append(rng.choice(KEY_BYTES))
        keys = b"".join(seq)
    for name, data in lumo.items():
        files["@lumo/" + name] = data
    args = ["t.txt"] if rng.random() < 0.9 else []
    return {"args": args, "files": files, "keys": keys, "text_kind": kind,
            "deep_lumo": rng.random() < 0.03}


def make_case(mode, seed, index, allow_deep=True):
    rng = random.Random("%s-%d-%d" % (mode, seed, index))
    case = gen_command_case(rng, allow_deep) if mode == "commands" else gen_key_case(rng)
    case["id"] = "%s-%d-%d" % (mode, seed, index)
    return case


# ---------------------------------------------------------------- features

NUM_BEFORE = re.compile(rb"(\d+)\s*\(")
ANY_NUM = re.compile(rb"\d+")


def command_texts(case):
    out = []
    for name, data in case["files"].items():
        if name.startswith("@lumo/"):
            if name.endswith("Lumokeys.Txt"):
                out.append(data)
            continue
        if name == "@Lumocom.Txt" or name.startswith("cmd"):
            out.append(data)
    if case.get("keys"):
        out.append(case["keys"])
    return out


def max_depth(data):
    depth = best = 0
    for b in data:
        if b == 0x28:
            depth += 1
            best = max(best, depth)
        elif b == 0x29 and depth > 0:
            depth -= 1
        elif b == 0x0a:
            depth = 0
    return best


def features(case):
    """What an input holds that explains the known faults."""
    f = set()
    texts = command_texts(case)
    for t in texts:
        for m in NUM_BEFORE.finditer(t):
            v = int(m.group(1))
            if v >= 32768:
                f.add("huge-count")
            elif v >= 1000:
                f.add("big-count")
        for m in ANY_NUM.finditer(t):
            v = int(m.group(0))
            if v >= 32768:
                f.add("huge-count")
            elif v >= 1000:
                f.add("big-count")
        # A group with no count written before it repeats until an error;
        # one with a count of 0 repeats without end when nothing fails.
        if re.search(rb"(^|[^0-9])0+\(", t):
            f.add("endless")
        if re.search(rb"(?i)LNE", t):
            f.add("endless")   # a learned key that replays itself never ends
        if max_depth(t) >= 1000:
            f.add("deep")
        if re.search(rb"(?i)FX", t):
            f.add("fx")
    for name, data in case["files"].items():
        if name.startswith("cmd") and re.search(rb"(?i)FX", data):
            f.add("fx-recursion")
    if case.get("text_kind") == "indent":
        f.add("deep-indent")
    if any(
            len(ln) >= 32000 for n, d in case["files"].items() if not n.startswith("@")
            for ln in d.split(b"\n")):
        f.add("wide-line")
    if any(re.search(rb"(?i)TAD", t) for t in texts):
        f.add("tad")
    if any(re.search(rb"(?i)\d{3,}\s*\(|\d{3,}:", t) for t in texts):
        f.add("long-repeat")   # a count of hundreds can build a line wider than 32767
    if any(re.search(rb"(?i)(^|[^0-9])0*\([^)]*:(I|CH|U|SK|OL|NL|TAB)", t) for t in texts):
        f.add("long-repeat")   # so can a group that inserts until an error
    return f


def load_known(path):
    points = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    key, _, text = line.partition(" ")
                    points[key] = text.strip()
    return points


def known_point(result, feats):
    """Which fault of the known list a finding belongs to, or None."""
    kind = result["kind"]
    frames = " ".join(result.get("frames", []))
    sig = result.get("type", "")
    if kind == "hang" and sig == "not ended by Ctrl-C":
        return "interrupt"
    if kind in ("crash", "sanitizer") and ("stack-overflow" in sig or "SIGSEGV" in sig) and \
            ("fx-recursion" in feats or "deep" in feats):
        return "recursion"
    if kind == "hang" and "huge-count" in feats:
        return "counts"
    if re.search(r"(?i)tad", frames) or ("tad" in feats and "deep-indent" in feats and
                                          kind in ("crash", "sanitizer")):
        return "tad"
    if re.search(r"erase_row_end|display_form|tab_width", frames) or \
            (("wide-line" in feats or "long-repeat" in feats) and kind in ("crash", "sanitizer", "hang")):
        return "columns"
    return None


# ---------------------------------------------------------------- running

SAN_RE = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:")
FRAME_RE = re.compile(r"#\d+ 0x[0-9a-f]+ in (\S+)[^\n]*?(/src/\S+)")


class Runner:
    def __init__(self, binary, timeout, tmp_root):
        self.binary = os.path.abspath(binary)
        self.timeout = timeout
        self.tmp_root = tmp_root
        self.user = None
        if os.geteuid() == 0:
            try:
                self.user = pwd.getpwnam("nobody")
            except KeyError:
                self.user = None
        os.chmod(tmp_root, 0o755)
        if self.user is not None and not self.probe():
            self.user = None

    def probe(self):
        """Whether the editor runs here at all: a start-up file that inserts
        a word and saves must change the file."""
        case = {"args": ["t.txt"], "keys": None, "text_kind": "short",
                "files": {"t.txt": b"text\r\n", "@Lumocom.Txt": b":I/probe /\n:X\n"}}
        root = tempfile.mkdtemp(prefix="lumo-probe-", dir=self.tmp_root)
        try:
            res = self.run(case, keep=root)
            with open(os.path.join(root, "t.txt"), "rb") as f:
                return res["kind"] == "ok" and f.read() == b"probe text\r\n"
        except OSError:
            return False
        finally:
            shutil.rmtree(root, ignore_errors=True)

    def lay_out(self, case, root):
        lumo = os.path.join(root, "lumo")
        if case.get("deep_lumo"):
            # A LUMO value longer than 250 characters.
            lumo = os.path.join(root, *(["long-directory-name-%02d" % i for i in range(12)]))
        os.makedirs(lumo, exist_ok=True)
        os.makedirs(os.path.join(root, "tmp"), exist_ok=True)
        os.makedirs(os.path.join(root, "sub"), exist_ok=True)
        for name, data in case["files"].items():
            if name == "@Lumocom.Txt":
                path = os.path.join(lumo, "Lumocom.Txt")
            elif name.startswith("@lumo/"):
                path = os.path.join(lumo, name[len("@lumo/"):])
            else:
                path = os.path.join(root, name)
            with open(path, "wb") as f:
                f.write(data)
        if not any(n.startswith("@lumo/") for n in case["files"]):
            for name in os.listdir(DATA):
                shutil.copy(os.path.join(DATA, name), os.path.join(lumo, name))
        if self.user is not None:
            for dirpath, dirnames, filenames in os.walk(root):
                os.chown(dirpath, self.user.pw_uid, self.user.pw_gid)
                for n in filenames:
                    os.chown(os.path.join(dirpath, n), self.user.pw_uid, self.user.pw_gid)
        return lumo

    def run(self, case, timeout=None, keep=None):
        timeout = timeout or self.timeout
        root = keep or tempfile.mkdtemp(prefix="lumo-fuzz-", dir=self.tmp_root)
        try:
            lumo = self.lay_out(case, root)
            env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LC_ALL": "C", "HOME": root,
                   "LUMO": lumo + "/", "TMPDIR": os.path.join(root, "tmp"),
                   "COMSPEC": "/bin/true", "SHELL": "/bin/true",
                   "ASAN_OPTIONS": "detect_leaks=0:handle_abort=1:allocator_may_return_null=1",
                   "UBSAN_OPTIONS": "print_stacktrace=1"}
            err_path = os.path.join(root, "stderr.txt") if keep else None
            argv = ["/bin/sh", "-c", 'ulimit -c 0; ulimit -f 262144; exec "$0" "$@"', self.binary]
            argv += case["args"]
            kw = {}
            if self.user is not None:
                kw = {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []}
            errf = open(err_path, "w+b") if err_path else tempfile.TemporaryFile(dir=self.tmp_root)
            start = time.monotonic()
            p = subprocess.Popen(argv, cwd=root, env=env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=errf, start_new_session=True, **kw)
            timed_out = False
            interrupted = None
            if case["keys"] is not None:
                # Typed keys, then the end of input, which ends the editor.
                try:
                    p.stdin.write(case["keys"])
                except OSError:
                    pass
                close_quietly(p.stdin)
            deadline = start + timeout
            waiting = 0
            while p.poll() is None:
                now = time.monotonic()
                if now >= deadline:
                    break
                time.sleep(0.01 if now - start < 0.2 else 0.03)
                if not p.stdin.closed:
                    # Waiting for a key: there is no one to type one, so
                    # the input ends.
                    waiting = waiting + 1 if waits_for_input(p.pid) else 0
                    if waiting >= 3:
                        close_quietly(p.stdin)
            if p.poll() is None:
                timed_out = True
                if not p.stdin.closed:
                    # Ctrl-C typed while a command string runs must stop it.
                    try:
                        p.stdin.write(b"\x03")
                        p.stdin.flush()
                    except OSError:
                        pass
                    interrupted = False
                    end = time.monotonic() + 10
                    while time.monotonic() < end and p.poll() is None:
                        if waits_for_input(p.pid):
                            interrupted = True
                            break
                        time.sleep(0.03)
                    if p.poll() is not None:
                        interrupted = True
                if p.poll() is None:
                    # An abort makes a sanitizer build print where it was.
                    try:
                        os.killpg(p.pid, signal.SIGABRT)
                        p.wait(timeout=5)
                    except (OSError, subprocess.TimeoutExpired):
                        pass
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except OSError:
                    pass
                p.wait()
            close_quietly(p.stdin)
            elapsed = time.monotonic() - start
            errf.seek(0)
            err = errf.read(200000).decode("latin-1")
            errf.close()
            res = classify(p.returncode, err, timed_out, elapsed)
            if timed_out:
                res["interrupted"] = interrupted
            return res
        finally:
            if keep is None:
                shutil.rmtree(root, ignore_errors=True)


def close_quietly(f):
    try:
        f.close()
    except OSError:
        pass


def waits_for_input(pid):
    """Whether the process sleeps in a read of its standard input."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        if state != "S":
            return False
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
        # read(0, ...) or poll on it; without this file, sleeping is enough.
        return not call or call[0] in ("0", "7", "271") and (call[0] != "0" or call[1] == "0x0")
    except (OSError, IndexError):
        return False


def classify(rc, err, timed_out, elapsed):
    frames = []
    for m in FRAME_RE.finditer(err):
        if "libsanitizer" in m.group(2):
            continue
        fn = re.sub(r"\(.*", "", m.group(1))
        if fn not in frames:
            frames.append(fn)
        if len(frames) >= 4:
            break
    res = {"rc": rc, "elapsed": round(elapsed, 3), "frames": frames}
    san = SAN_RE.search(err)
    if timed_out:
        res["kind"] = "hang"
        res["type"] = "time limit"
    elif san:
        res["kind"] = "sanitizer"
        m = re.search(r"AddressSanitizer: ([\w-]+)", err) or re.search(r"runtime error: ([^\n]{0,60})", err)
        t = m.group(1) if m else san.group(0)
        t = re.sub(r"0x[0-9a-f]+|-?\d+", "N", t)
        res["type"] = t
    elif rc is not None and rc < 0:
        sig = -rc
        name = signal.Signals(sig).name if sig in signal.Signals._value2member_map_ else str(sig)
        res["kind"] = "limit" if sig == signal.SIGXFSZ else "crash"
        res["type"] = name
    elif rc is not None and rc >= 128 + 1 and rc <= 128 + 64 and "Sanitizer" in err:
        res["kind"] = "sanitizer"
        res["type"] = "report"
    else:
        res["kind"] = "ok"
        res["type"] = ""
    if san:
        excerpt = err[san.start():san.start() + 3000]
        res["excerpt"] = excerpt
    return res


def signature(res):
    # Where a hang was stopped, or where the stack ran out, says little:
    # one class for each.
    top = res["frames"][0] if res.get("frames") and res["kind"] != "hang" and \
        res.get("type") != "stack-overflow" else "?"
    return "%s:%s@%s" % (res["kind"], res.get("type", ""), top)


# ---------------------------------------------------------------- shortening

def shorten(runner, case, res, budget):
    """Greedy shortening: simpler text, fewer files, fewer lines, fewer
    characters, as long as the same kind of finding comes back."""
    want = (res["kind"], res.get("type"))
    tries = [0]

    def same(c):
        if tries[0] >= budget:
            return False
        tries[0] += 1
        r = runner.run(c)
        return (r["kind"], r.get("type")) == want

    best = clone(case)

    # The edited text: none, empty, short.
    if "t.txt" in best["files"]:
        for repl in (b"", b"x\r\n"):
            c = clone(best)
            c["files"]["t.txt"] = repl
            c["text_kind"] = "short"
            if same(c):
                best = c
                break
    for name in list(best["files"]):
        if name.startswith("@") or name == "t.txt":
            continue
        c = clone(best)
        del c["files"][name]
        if same(c):
            best = c
    # Lines of the command files, then characters.
    for name in [n for n in best["files"] if n == "@Lumocom.Txt" or n.startswith("cmd")]:
        sep = b"\n" if name.startswith("@") else b"\r\n"
        lines = best["files"][name].split(sep)
        i = 0
        while i < len(lines) and tries[0] < budget:
            if name.startswith("@") and lines[i].strip().upper() in (b":Q", b":X"):
                i += 1
                continue
            c = clone(best)
            c["files"][name] = sep.join(lines[:i] + lines[i + 1:])
            if same(c):
                best, lines = c, lines[:i] + lines[i + 1:]
            else:
                i += 1
        for li in range(len(lines)):
            chunk = max(1, len(lines[li]) // 2)
            while chunk >= 1 and tries[0] < budget:
                j = 0
                while j < len(lines[li]) and tries[0] < budget:
                    cand = lines[li][:j] + lines[li][j + chunk:]
                    c = clone(best)
                    trial = lines[:li] + [cand] + lines[li + 1:]
                    c["files"][name] = sep.join(trial)
                    if same(c):
                        best, lines = c, trial
                    else:
                        j += chunk
                chunk //= 2
    if best.get("keys") and len(best["keys"]) > 1:
        keys = best["keys"]
        chunk = max(1, len(keys) // 2)
        while chunk >= 1 and tries[0] < budget:
            j = 0
            while j < len(keys) and tries[0] < budget:
                c = clone(best)
                c["keys"] = keys[:j] + keys[j + chunk:]
                if same(c):
                    best, keys = c, c["keys"]
                else:
                    j += chunk
            chunk //= 2
    return best, tries[0]


def clone(case):
    c = dict(case)
    c["files"] = dict(case["files"])
    return c


def save_finding(runner, case, res, out_dir, point):
    slug = re.sub(r"[^A-Za-z0-9]+", "-", signature(res)).strip("-")[:60]
    d = os.path.join(out_dir, "%s-%s" % (slug, case["id"]))
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    saved = clone(case)
    saved["files"] = {k: v for k, v in case["files"].items()}
    runner_user = runner.user
    runner.user = None   # a saved finding belongs to whoever runs the fuzzer
    try:
        runner.lay_out(saved, d)
    finally:
        runner.user = runner_user
    if case["keys"] is not None:
        with open(os.path.join(d, "keys.bin"), "wb") as f:
            f.write(case["keys"])
    meta = {"id": case["id"], "args": case["args"], "result": res, "known": point,
            "features": sorted(features(case))}
    with open(os.path.join(d, "finding.json"), "w") as f:
        json.dump(meta, f, indent=1)
    lumo_rel = "lumo"
    for dirpath, _, filenames in os.walk(d):
        if "Lumokeys.Txt" in filenames:
            lumo_rel = os.path.relpath(dirpath, d)
    stdin = "keys.bin" if case["keys"] is not None else "/dev/null"
    with open(os.path.join(d, "run.sh"), "w") as f:
        f.write("#!/bin/sh\n# Replays this finding: run.sh PATH-TO-lumo\n"
                "# (run it in a copy: the editor changes the files here)\n"
                "cd \"$(dirname \"$0\")\" && mkdir -p tmp && LUMO=\"$PWD/%s/\" TMPDIR=\"$PWD/tmp\" "
                "COMSPEC=/bin/true SHELL=/bin/true TERM=xterm "
                "ASAN_OPTIONS=detect_leaks=0 timeout %d \"${1:-lumo}\" %s < %s > /dev/null\n"
                % (lumo_rel, int(runner.timeout * 3), " ".join("'%s'" % a for a in case["args"]), stdin))
    os.chmod(os.path.join(d, "run.sh"), 0o755)
    return d


# ---------------------------------------------------------------- replay

def read_reproducer(path):
    """A reproducer file: comment lines starting with "#", "args:" with the
    command-line arguments, "keys:" with typed keys as a Python bytes
    literal, and "== NAME" sections holding the files (Lumocom.Txt goes to
    the editor's directory); "== NAME python:EXPR" makes a file from a
    Python bytes expression instead, for texts too big to keep."""
    case = {"args": [], "files": {}, "keys": None, "text_kind": "short",
            "id": os.path.basename(path)}
    name, lines = None, []

    def flush():
        if name is not None:
            key = "@Lumocom.Txt" if name == "Lumocom.Txt" else name
            if key not in case["files"]:
                case["files"][key] = "".join(lines).encode("latin-1")

    with open(path, encoding="latin-1", newline="") as f:
        for line in f:
            if line.startswith("== "):
                flush()
                head = line[3:].strip()
                name, _, expr = head.partition(" python:")
                lines = []
                if expr:
                    case["files"]["@Lumocom.Txt" if name == "Lumocom.Txt" else name] = \
                        eval(expr, {"__builtins__": {}}, {})
            elif name is None:
                if line.startswith("args:"):
                    case["args"] = line[5:].split()
                elif line.startswith("keys:"):
                    case["keys"] = eval(line[5:].strip(), {"__builtins__": {}}, {})
            else:
                lines.append(line)
    flush()
    if any(len(ln) >= 32000 for n, d in case["files"].items() if not n.startswith("@")
           for ln in d.split(b"\n")):
        case["text_kind"] = "hugeline"
    elif "t.txt" in case["files"] and case["files"]["t.txt"].startswith(b" " * 133):
        case["text_kind"] = "indent"
    return case


def replay(runner, paths, timeout):
    """Runs saved reproducers; the exit status is 1 when any still fails."""
    still = 0
    for path in paths:
        case = read_reproducer(path)
        r = runner.run(case, timeout=timeout * 5)
        if r["kind"] == "hang":
            endless = "endless" in features(case)
            if r.get("interrupted"):
                r["kind"], r["type"] = ("endless", "unbounded repeat") if endless else ("slow", "ended by Ctrl-C")
            elif endless:
                r["type"] = "not ended by Ctrl-C"
        bad = r["kind"] in ("crash", "sanitizer", "hang")
        still += bad
        print("%-40s %s %s%s" % (os.path.basename(path), "FAILS" if bad else "passes",
                                 signature(r) if bad else r["kind"],
                                 " (%s)" % r.get("excerpt", "").split("\n")[0][:120] if r.get("excerpt") else ""))
    print("lumo fuzz: %d reproducer(s), %d still failing" % (len(paths), still))
    return 1 if still else 0


# ---------------------------------------------------------------- main

def parse_seeds(args):
    seeds = []
    if args.seeds:
        with open(args.seeds) as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    seeds.append(int(line))
    if args.seed is not None:
        seeds.append(args.seed)
    return seeds or [1]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", required=True)
    ap.add_argument("--mode", choices=["commands", "keys", "both"], default="both")
    ap.add_argument("--runs", type=int, default=None,
                    help="inputs per mode and seed (LUMO_FUZZ_RUNS overrides; default 200)")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--seeds", help="file of seeds, one a line")
    ap.add_argument("--timeout", type=float, default=None,
                    help="seconds per input (default 3, 6 for a sanitizer build)")
    ap.add_argument("--jobs", type=int, default=None)
    ap.add_argument("--findings", default=None, help="directory for failing inputs")
    ap.add_argument("--known", default=os.path.join(HERE, "known_faults.txt"))
    ap.add_argument("--strict", action="store_true", help="known faults fail the run too")
    ap.add_argument("--shorten", type=int, default=150, help="runs spent shortening each new class")
    ap.add_argument("--shorten-all", action="store_true", help="shorten known findings too")
    ap.add_argument("--no-deep", action="store_true", help="no groups nested thousands deep")
    ap.add_argument("--list", action="store_true", help="print the inputs instead of running them")
    ap.add_argument("--replay", nargs="+", metavar="FILE", help="run saved reproducers (findings/*.txt)")
    args = ap.parse_args()

    runs = int(os.environ.get("LUMO_FUZZ_RUNS", args.runs or 200))
    strict = args.strict or os.environ.get("LUMO_FUZZ_STRICT", "") not in ("", "0")
    sanitized = "asan" in args.binary or subprocess.run(
        ["grep", "-q", "__asan_init", args.binary], stdout=subprocess.DEVNULL).returncode == 0
    timeout = args.timeout or (6.0 if sanitized else 3.0)
    jobs = args.jobs or max(1, min(8, (os.cpu_count() or 2)))
    modes = ["commands", "keys"] if args.mode == "both" else [args.mode]
    seeds = parse_seeds(args)
    known = {} if strict else load_known(args.known)

    cases = [(m, s, i) for s in seeds for m in modes for i in range(runs)]
    if args.list:
        for m, s, i in cases:
            c = make_case(m, s, i, not args.no_deep)
            print(c["id"], c["args"], c["text_kind"], repr(c["files"].get("@Lumocom.Txt", b"")[:300]))
        return 0

    tmp_root = tempfile.mkdtemp(prefix="lumo-fuzz-run-")
    runner = Runner(args.binary, timeout, tmp_root)
    if not runner.probe():
        print("lumo fuzz: %s does not run a start-up command file here; nothing fuzzed" % args.binary)
        return 1
    if args.replay:
        try:
            return replay(runner, args.replay, timeout)
        finally:
            shutil.rmtree(tmp_root, ignore_errors=True)
    findings_dir = args.findings or os.path.join(os.getcwd(), "fuzz-findings")

    counts = {}
    statuses = {}
    by_class = {}
    start = time.monotonic()

    def one(mcs):
        m, s, i = mcs
        c = make_case(m, s, i, not args.no_deep)
        r = runner.run(c)
        if r["kind"] == "hang":
            if "endless" in features(c):
                # Legitimate while Ctrl-C ends it.
                if r.get("interrupted"):
                    r["kind"], r["type"] = "endless", "unbounded repeat"
                else:
                    r["type"] = "not ended by Ctrl-C"
            elif r.get("interrupted"):
                # A long but finite string (thousands of inserts into a line
                # that grows to 100 000 characters) that Ctrl-C ends: the
                # editor answers, so it is slow, not hung.
                r["kind"], r["type"] = "slow", "ended by Ctrl-C"
            else:
                # A loaded machine can be slow (the suite runs its tests in
                # parallel, CI may have two cores): a hang must hold with a
                # far longer limit before it counts.
                r2 = runner.run(c, timeout=timeout * 5)
                if r2["kind"] != "hang":
                    r = dict(r2)
                    if r["kind"] == "ok":
                        r["kind"], r["type"] = "slow", "over %gs" % timeout
                else:
                    r = r2
        return c, r

    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(one, cases))
        for c, r in results:
            counts[r["kind"]] = counts.get(r["kind"], 0) + 1
            if r["kind"] == "ok":
                statuses[r["rc"]] = statuses.get(r["rc"], 0) + 1
            if r["kind"] in ("crash", "sanitizer", "hang"):
                point = known_point(r, features(c))
                by_class.setdefault((signature(r), point or ""), []).append((c, r))

        failed = 0
        print("lumo fuzz: binary %s%s, seeds %s, %d inputs per mode and seed, time limit %gs"
              % (args.binary, " (sanitizers)" if sanitized else "", ",".join(map(str, seeds)),
                 runs, timeout))
        for (sig, point), items in sorted(by_class.items()):
            items.sort(key=lambda cr: sum(len(v) for v in cr[0]["files"].values() if v))
            c, r = items[0]
            counted_known = bool(point) and point in known
            if r["kind"] != "hang" and args.shorten > 0 and (args.shorten_all or not counted_known):
                c, _ = shorten(runner, c, r, args.shorten)
                if not point:
                    point = known_point(r, features(c)) or ""
            d = save_finding(runner, c, r, findings_dir, point or None)
            tag = "KNOWN(%s)" % point if counted_known else "NEW" + ("(like %s)" % point if point else "")
            if not counted_known:
                failed += len(items)
            print("  %s %s: %d input(s), e.g. %s -> %s" % (tag, sig, len(items), c["id"], d))
            lc = c["files"].get("@Lumocom.Txt")
            if lc is not None:
                print("        Lumocom.Txt: %r" % lc[:300])
            if r.get("excerpt"):
                print("        " + r["excerpt"].split("\n")[0][:200])
        el = time.monotonic() - start
        print("lumo fuzz: %d inputs in %.1fs: %d ok, %d crashes, %d sanitizer reports, %d hangs; "
              "not faults: %d endless, %d slow, %d at the file-size limit"
              % (len(cases), el, counts.get("ok", 0), counts.get("crash", 0),
                 counts.get("sanitizer", 0), counts.get("hang", 0), counts.get("endless", 0),
                 counts.get("slow", 0), counts.get("limit", 0)))
        print("lumo fuzz: exit statuses of the inputs that ended: %s (0: the editor ended itself, "
              "1: standard input ended)" % ", ".join("%s: %d" % kv for kv in sorted(statuses.items())))
        known_n = sum(len(v) for v in by_class.values()) - failed
        print("lumo fuzz: %d input(s) with findings of known faults, %d with new findings%s"
              % (known_n, failed, " (strict)" if strict else ""))
        return 1 if failed else 0
    finally:
        shutil.rmtree(tmp_root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
