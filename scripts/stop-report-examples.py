#!/usr/bin/env python3
"""The stop-report examples of the manual and packaging/README-Windows.txt.

    stop-report-examples.py [--build build] [--build-win build-win]
        Runs game of the current build on the game 10 0 0 0 and writes its
        report, the places to look up and the source lines they name into the
        examples: the Linux one from BUILD (RelWithDebInfo), the Windows ones
        from BUILD_WIN under Wine when it and the mingw-w64 addr2line are
        there (otherwise they are left as they are, and the script says so).
    stop-report-examples.py --check [--build build]
        Checks the examples without changing them: each report has the form
        that game writes, the places in the text agree with the report above
        them, the source lines they name are those that the current build's
        report resolves to (Linux) and hold what the text says is there (the
        range check, the calls). The hexadecimal places themselves are not
        compared: they change with every change of the code or the compiler.

    Both need BUILD to be built by GCC (the examples are GCC's); another
    compiler's build exits 77, which the test command counts as skipped.

    The manual is README.md and docs/*.md: each example is looked for in all
    of them and must stand in exactly one place; a report is the one that
    comes last before the lines that look it up, in the same file.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANUAL = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
README_WIN = os.path.join(ROOT, "packaging", "README-Windows.txt")
IMAGE_BASE = 0x140000000

# A report as game writes it (line ends made LF): the first place, repeated,
# then the call chain, at most nine lines, then an empty line.
def report_pattern(indent):
    i = re.escape(indent)
    return r"%sRuntime error 201 at \$([0-9A-F]{8})\n%s  \$\1\n((?:%s  \$[0-9A-F]{8}\n){0,9})\n" % (i, i, i)

# What each source line named by the examples holds: the first is the range
# check of the key, the next the line of winning that computes the key, then
# the call of winning in WINNING, and in the batch loop the call of WINNING.
MEANING = [("game/eval.cc", "RANGEERROR"), ("game/eval.cc", "key_of("), ("game/eval.cc", "winning("),
           ("game/batch.cc", "WINNING(")]

# The example lines that name places and source lines, one template each:
# the text is template.format(...), the check regex_of(template). A field
# {name:X} is a hexadecimal number, {name:d} a decimal one, {name} a word
# (a file, a function); a name given twice in one template is one value.
LINUX_PLACE = "For the report above (the first place 0x{first:X}, minus one 0x{looked_up:X}):"
LINUX_LOOKUP = ("addr2line -f -C -i -e build/bin/game 0x{looked_up:X}   # {f0}:{l0:d}, the range check; inlined into "
                "eval.cc:{l1:d} and :{l2:d}\n"
                "addr2line -f -C -i -e build/bin/game 0x{caller:X}   # {f3}:{l3:d}, the call of WINNING in the batch loop\n")
WIN_LOOKUP = ("x86_64-w64-mingw32-addr2line -f -C -i -e game.debug 0x{looked_up:X}   # 0x140000000 + 0x{first:X} - 1: "
              "{f0}:{l0:d}, the range check\n")
WIN_TXT_LOOKUP = ("  x86_64-w64-mingw32-addr2line -f -C -i -e game.debug 0x{looked_up:X}\n\n"
                  "  {fn0}\n  .../{f0}:{l0:d}\n  {fn1}\n  .../{f1}:{l1:d}\n  ...\n")

FIELD = re.compile(r"\{(\w+)(?::([Xd]))?\}")
KINDS = {"X": "[0-9A-F]+", "d": r"\d+", None: r"[^\s:]+"}


def regex_of(template):
    """The pattern that the text of `template` matches, each field a named group."""
    out, at, seen = [], 0, set()
    for m in FIELD.finditer(template):
        out.append(re.escape(template[at:m.start()]))
        name = m.group(1)
        out.append("(?P=%s)" % name if name in seen else "(?P<%s>%s)" % (name, KINDS[m.group(2)]))
        seen.add(name)
        at = m.end()
    out.append(re.escape(template[at:]))
    return "".join(out)


def find_one(text, template, what):
    """The one place of `text` written from `template`, and its fields as values."""
    found = list(re.finditer(regex_of(template), text))
    if len(found) != 1:
        raise Problem("%s: found %d times, not once in the form the script writes" % (what, len(found)))
    kinds = {m.group(1): m.group(2) for m in FIELD.finditer(template)}
    values = {name: int(v, 16) if kinds[name] == "X" else int(v) if kinds[name] == "d" else v
              for name, v in found[0].groupdict().items()}
    return found[0], values


def replace_one(text, template, what, **values):
    m, _ = find_one(text, template, what)
    return text[:m.start()] + template.format(**values) + text[m.end():]


def name_of(path):
    return os.path.relpath(path, ROOT)


def find_in_manual(texts, template, what):
    """The one file of the manual that holds `template`'s text: (path, match, values)."""
    holders = [path for path, text in texts.items() if re.search(regex_of(template), text)]
    if len(holders) != 1:
        raise Problem("%s: found in %d files of the manual (%s), not in one"
                      % (what, len(holders), ", ".join(map(name_of, holders)) or "none"))
    m, values = find_one(texts[holders[0]], template, "%s: %s" % (name_of(holders[0]), what))
    return holders[0], m, values


def report_before(texts, path, m, what):
    """The stop report that comes last before the match `m` in the file `path`."""
    found = [b for b in blocks(texts[path], "") if b.end() <= m.start()]
    if not found:
        raise Problem("%s: no stop report before %s" % (name_of(path), what))
    return found[-1]


class Problem(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def report_of(command, env=None):
    """The stop report of game on the game 10 0 0 0, line ends made LF."""
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, "game.inp"), "wb") as f:
            f.write(b"1\r\n10 0 0 0\r\n")
        result = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if result.returncode != 201:
        raise Problem("%s ended with %d, not 201" % (" ".join(command), result.returncode))
    text = result.stdout.decode("ascii").replace("\r\n", "\n")
    m = re.fullmatch(report_pattern(""), text)
    if not m:
        raise Problem("unexpected report:\n" + text)
    return text, [int(p, 16) for p in re.findall(r"\$([0-9A-F]{8})", text)][1:]


def resolve(addr2line, program, address):
    """(function, file, line) of each frame, innermost first, as addr2line -f -i gives them."""
    out = subprocess.run([addr2line, "-f", "-C", "-i", "-e", program, "0x%x" % address], stdout=subprocess.PIPE,
                         check=True).stdout.decode().splitlines()
    frames = []
    for function, where in zip(out[0::2], out[1::2]):
        m = re.fullmatch(r"(?:.*/)?(game/[a-z]+\.cc):(\d+)(?: \(discriminator \d+\))?", where.replace("./game/", "game/"))
        if not m:
            raise Problem("%s 0x%x resolves to %s" % (program, address, where))
        frames.append((function, m.group(1), int(m.group(2))))
    return frames


def check_meaning(named, where):
    """Each named source line holds what the text says it holds."""
    for (path, line), (want_path, needle) in zip(named, MEANING if len(named) == 4 else MEANING[:2]):
        if path != want_path:
            raise Problem("%s names %s:%d where %s belongs" % (where, path, line, want_path))
        lines = read(os.path.join(ROOT, path)).splitlines()
        if not (1 <= line <= len(lines)) or needle not in lines[line - 1]:
            raise Problem("%s names %s:%d, which does not hold %s" % (where, path, line, needle))


def linux_lines(build):
    """The current build's report and the four source lines of the example."""
    program = os.path.join(build, "bin", "game")
    report, places = report_of([program])
    inner = resolve("addr2line", program, places[0] - 1)
    caller = resolve("addr2line", program, places[1] - 1)
    if len(inner) != 3 or len(caller) != 1:
        raise Problem("the report resolves to %s and %s, not the inlined chain the manual describes (a build "
                      "other than RelWithDebInfo?)" % (inner, caller))
    named = [(f, l) for _, f, l in inner] + [(caller[0][1], caller[0][2])]
    check_meaning(named, "the current build")
    return report, places, named


def compiler_of(build):
    """The C++ compiler's id (GNU, Clang, ...) that CMake found for BUILD, or None."""
    files = os.path.join(build, "CMakeFiles")
    for version in sorted(os.listdir(files)) if os.path.isdir(files) else []:
        path = os.path.join(files, version, "CMakeCXXCompiler.cmake")
        if os.path.isfile(path):
            m = re.search(r'^set\(CMAKE_CXX_COMPILER_ID "([^"]*)"\)', read(path), re.M)
            if m:
                return m.group(1)
    return None


def blocks(text, indent):
    return list(re.finditer(report_pattern(indent), text))


def check(args):
    texts = {path: read(path) for path in MANUAL}
    win = read(README_WIN)
    # Form: two reports in the manual (Linux, Windows), one in the quick start.
    count = sum(len(blocks(text, "")) for text in texts.values())
    if count != 2:
        raise Problem("the manual holds %d stop-report examples, not 2" % count)
    theirs = blocks(win, "  ")
    if len(theirs) != 1:
        raise Problem("README-Windows.txt holds %d stop-report examples, not 1" % len(theirs))

    # The Linux example against its own report and the current build.
    path, m, v = find_in_manual(texts, LINUX_PLACE, "the first place of the Linux example")
    where = name_of(path)
    linux = report_before(texts, path, m, "the first place of the Linux example")
    linux_first = int(linux.group(1), 16)
    linux_chain = [int(p, 16) for p in re.findall(r"\$([0-9A-F]{8})", linux.group(2))]
    if v["first"] != linux_first or v["looked_up"] != linux_first - 1:
        raise Problem("%s: the first place in the text is not that of the report above it, minus one" % where)
    lookup_path, _, v = find_in_manual(texts, LINUX_LOOKUP, "the addr2line lines of the Linux example")
    if lookup_path != path:
        raise Problem("%s: the addr2line lines of the Linux example are not beside it" % name_of(lookup_path))
    if v["looked_up"] != linux_first - 1 or not linux_chain or v["caller"] != linux_chain[0] - 1:
        raise Problem("%s: the addresses given to addr2line are not the report's places minus one" % where)
    named = [(v["f0"], v["l0"]), ("game/eval.cc", v["l1"]), ("game/eval.cc", v["l2"]), (v["f3"], v["l3"])]
    check_meaning(named, where)
    _, _, current = linux_lines(args.build)
    if named != current:
        raise Problem("%s names %s; the current build's report resolves to %s (run "
                      "scripts/stop-report-examples.py)" % (where, named, current))

    # The Windows examples: their addresses against their reports, their lines by content.
    path, m, v = find_in_manual(texts, WIN_LOOKUP, "the Windows addr2line line")
    where = name_of(path)
    windows = report_before(texts, path, m, "the Windows addr2line line")
    if windows.start() == linux.start():
        raise Problem("%s: the Windows addr2line line follows the Linux report, not one of its own" % where)
    win_first = int(windows.group(1), 16)
    if v["first"] != win_first or v["looked_up"] != IMAGE_BASE + win_first - 1:
        raise Problem("%s: the Windows addr2line line does not look up the report's first place" % where)
    check_meaning([(v["f0"], v["l0"])], "%s (Windows)" % where)
    txt_first = int(theirs[0].group(1), 16)
    _, v = find_one(win, WIN_TXT_LOOKUP, "README-Windows.txt: the addr2line lines")
    if v["looked_up"] != IMAGE_BASE + txt_first - 1:
        raise Problem("README-Windows.txt: the addr2line line does not look up the report's first place")
    check_meaning([(v["f0"], v["l0"]), (v["f1"], v["l1"])], "README-Windows.txt")
    if txt_first != win_first:
        raise Problem("the Windows reports of %s and README-Windows.txt differ" % where)
    print("stop-report examples: as the current build writes and resolves them")


def put_report(texts, template, what, report):
    """`texts` with the report before `template`'s text replaced by `report`; the file it is in."""
    path, m, _ = find_in_manual(texts, template, what)
    old = report_before(texts, path, m, what)
    texts[path] = texts[path][:old.start()] + report + texts[path][old.end():]
    return path


def update(args):
    texts = {path: read(path) for path in MANUAL}
    before = dict(texts)
    win = read(README_WIN)
    report, places, named = linux_lines(args.build)
    path = put_report(texts, LINUX_PLACE, "the first place of the Linux example", report)
    texts[path] = replace_one(texts[path], LINUX_PLACE, "the first place in %s" % name_of(path), first=places[0],
                              looked_up=places[0] - 1)
    path, _, _ = find_in_manual(texts, LINUX_LOOKUP, "the Linux addr2line lines")
    texts[path] = replace_one(texts[path], LINUX_LOOKUP, "the Linux addr2line lines", looked_up=places[0] - 1,
                              caller=places[1] - 1, f0=named[0][0], l0=named[0][1], l1=named[1][1],
                              l2=named[2][1], f3=named[3][0], l3=named[3][1])
    print("%s: the Linux example from %s" % (name_of(path), os.path.join(args.build, "bin", "game")))

    exe = os.path.join(args.build_win, "bin", "game.exe")
    mingw = shutil.which("x86_64-w64-mingw32-addr2line")
    if os.path.exists(exe) and shutil.which("wine") and mingw:
        env = dict(os.environ, WINEDEBUG="-all",
                   WINEPREFIX=os.environ.get("WINEPREFIX", os.path.join(args.build_win, "wineprefix")))
        wreport, wplaces = report_of(["wine", os.path.abspath(exe)], env)
        frames = resolve(mingw, exe, IMAGE_BASE + wplaces[0] - 1)
        if len(frames) < 2:
            raise Problem("game.exe's first place resolves to %s, not an inlined chain" % frames)
        check_meaning([(f, l) for _, f, l in frames[:2]], "the current Windows build")
        path = put_report(texts, WIN_LOOKUP, "the Windows addr2line line", wreport)
        texts[path] = replace_one(texts[path], WIN_LOOKUP, "the Windows addr2line line of %s" % name_of(path),
                                  looked_up=IMAGE_BASE + wplaces[0] - 1, first=wplaces[0], f0=frames[0][1],
                                  l0=frames[0][2])
        theirs = blocks(win, "  ")
        indented = "".join("  " + line + "\n" if line else "\n" for line in wreport.split("\n")[:-1])
        win = win[:theirs[0].start()] + indented + win[theirs[0].end():]
        win = replace_one(win, WIN_TXT_LOOKUP, "the addr2line lines of README-Windows.txt",
                          looked_up=IMAGE_BASE + wplaces[0] - 1, fn0=frames[0][0], f0=frames[0][1],
                          l0=frames[0][2], fn1=frames[1][0], f1=frames[1][1], l1=frames[1][2])
        print("%s, README-Windows.txt: the Windows examples from %s under Wine" % (name_of(path), exe))
    else:
        print("the Windows examples are left as they are: %s, wine or x86_64-w64-mingw32-addr2line is missing" % exe)
    for path, text in texts.items():
        if text != before[path]:
            write(path, text)
    write(README_WIN, win)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--build-win", default=os.path.join(ROOT, "build-win"))
    args = parser.parse_args()
    args.build, args.build_win = os.path.abspath(args.build), os.path.abspath(args.build_win)
    if not shutil.which("addr2line"):
        print("stop-report-examples: addr2line is not installed (binutils)", file=sys.stderr)
        return 77
    # The examples are GCC's: Clang inlines the same routines but describes
    # them otherwise in the debug information, so addr2line gives its report
    # a shorter chain (the range check on winning's line, without key_of).
    compiler = compiler_of(args.build)
    if compiler is None:
        print("stop-report-examples: %s is no CMake build folder" % args.build, file=sys.stderr)
        return 1
    if compiler != "GNU":
        print("stop-report-examples: the examples are GCC's; %s is built by %s" % (args.build, compiler),
              file=sys.stderr)
        return 77
    try:
        (check if args.check else update)(args)
    except Problem as e:
        print("stop-report-examples: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
