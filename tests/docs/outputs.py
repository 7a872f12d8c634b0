#!/usr/bin/env python3
"""The commands of README.md and docs/*.md that show what they print.

    outputs.py --build BUILD

A block of commands (```sh) followed at once by the line <!-- output --> and
a plain block is run, and what it prints must be that block: standard output
and standard error together, each CR LF line end read as LF (the text cannot
show a CR). The blocks of one file run in order in one temporary folder, in
which `build` is BUILD and `examples` the tree's examples, and /tmp/ in a
command stands for that folder; each block must end with status 0.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARK = "<!-- output -->"


def pairs(path):
    """(line, commands, output shown) of each ```sh block that the mark and a plain block follow."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks, at = [], 0  # (first line, fence, body lines, index after the closing fence)
    while at < len(lines):
        if lines[at].startswith("```"):
            end = at + 1
            while end < len(lines) and lines[end] != "```":
                end += 1
            blocks.append((at + 1, lines[at], lines[at + 1:end], end + 1))
            at = end + 1
        else:
            at += 1
    for (line, fence, body, after), following in zip(blocks, blocks[1:]):
        if fence == "```sh" and after < len(lines) and lines[after] == MARK and following[1] == "```" \
                and following[0] == after + 2:
            yield line, "\n".join(body) + "\n", "\n".join(following[2]) + "\n"


def run_file(path, build):
    name = os.path.relpath(path, ROOT)
    problems, count = [], 0
    work = tempfile.mkdtemp()
    try:
        os.symlink(build, os.path.join(work, "build"))
        os.symlink(os.path.join(ROOT, "examples"), os.path.join(work, "examples"))
        for line, commands, shown in pairs(path):
            count += 1
            if re.search(r"\b(sudo|apt-get|dpkg -i|dpkg -r)\b", commands):
                problems.append("%s:%d: a block that shows its output must not change the machine" % (name, line))
                continue
            result = subprocess.run(["bash", "-c", commands.replace("/tmp/", work + "/")], cwd=work,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            printed = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").replace(work + "/", "/tmp/")
            if result.returncode != 0:
                problems.append("%s:%d: the commands ended with status %d:\n%s" % (name, line, result.returncode,
                                                                                    printed))
            elif printed != shown:
                problems.append("%s:%d: the commands print\n%s\nnot the text's\n%s" % (name, line, printed, shown))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return count, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    total, problems = 0, []
    for path in [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md"))):
        count, found = run_file(path, build)
        total += count
        problems += found
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if total == 0:
        print("outputs: no command block shows its output (<!-- output -->)", file=sys.stderr)
        return 1
    print("outputs: %d command blocks print what the text shows" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main())
