#!/usr/bin/env python3
"""Every command block of README.md and docs/*.md, run against a build.

    blocks.py --build BUILD

A fenced block is either commands (```sh, or ```bat for Windows cmd.exe) or
text: a plain ``` block, or one whose language names a kind of text (```text,
```yaml). Each block of commands is

- run, and what it prints compared with the text: a ```sh block followed at
  once by the line <!-- output --> and a plain block must print that block,
  standard output and standard error together, each CR LF line end read as LF
  (the text cannot show a CR);
- else run, and each of its commands must end with status 0;
- or marked on the line before it with <!-- not run: REASON -->, for blocks
  that change the machine (sudo, apt-get, dpkg, installs), need a grading
  system, a judge's archive or the network, are Windows cmd.exe, or take
  minutes. A block that changes the machine is never run, marked or not.

The ```sh blocks of one file run in order in one temporary folder, each in a
shell of its own, in which `build` is BUILD, `examples` the tree's examples
and the programs' names are BUILD's (its bin/ first on PATH, as after an
install); /tmp/ in a command stands for that folder, so a file an earlier
block made is there for a later one. A command block that is neither run nor
marked, a mark with no command block after it, an output mark with no command
block before it or no plain block after it, and a plain block that holds shell
commands are faults too; each fault names its file and line.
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
OUTPUT = "<!-- output -->"
NOT_RUN = re.compile(r"^<!-- not run: (\S.*?) -->$")
FENCE = re.compile(r"^( *)```(\S*)$")
SHELL = {"sh"}
WINDOWS = {"bat"}
TEXT = {"", "text", "yaml"}
# Blocks that change the machine: never run, whatever their marks say.
CHANGES_MACHINE = re.compile(r"\b(sudo|apt-get|apt|dpkg)\b|--install-deps|cmake --install")
# The first word of a line of commands: a plain block that starts so should be ```sh.
COMMAND_WORD = re.compile(r"^(\$ |build/bin/|bash |sh |cmake |cd |printf |echo |cat |mkdir |sudo |apt-get |dpkg |"
                          r"(ticketjudge|game|casegen|ticketgen)(\.exe)? |python3 |g\+\+ |clang\+\+ |addr2line |"
                          r"x86_64-w64-mingw32-|wine |[A-Z_]+=\S* )")
TIMEOUT = 120


class Block:
    def __init__(self, line, lang, body, mark):
        self.line, self.lang, self.body, self.mark = line, lang, body, mark
        self.output = None  # the plain block that shows what a ```sh block prints


def parse(name, text):
    """(blocks, faults) of a file: each fenced block with its mark, and the faults of the marks and fences."""
    lines = text.split("\n")
    blocks, faults, at = [], [], 0
    marks = {}  # line index of a mark -> its reason
    outputs = []  # line indexes of output marks
    while at < len(lines):
        stripped = lines[at].strip()
        m = NOT_RUN.match(stripped)
        if m:
            marks[at] = m.group(1)
        elif stripped == OUTPUT:
            outputs.append(at)
        elif stripped.startswith("<!-- not run"):
            faults.append("%s:%d: a mark not in the form <!-- not run: REASON -->" % (name, at + 1))
        fence = FENCE.match(lines[at])
        if not fence:
            at += 1
            continue
        indent, lang = fence.groups()
        end = at + 1
        while end < len(lines) and lines[end] != indent + "```":
            end += 1
        if end == len(lines):
            faults.append("%s:%d: the block is not closed" % (name, at + 1))
            break
        body = [line[len(indent):] if line.startswith(indent) else line for line in lines[at + 1:end]]
        blocks.append(Block(at + 1, lang, body, marks.pop(at - 1, None)))
        at = end + 1
    for index in sorted(marks):
        faults.append("%s:%d: a not-run mark with no command block right after it" % (name, index + 1))
    by_line = {b.line: b for b in blocks}
    closing = {}  # line index of each closing fence -> its block
    for b in blocks:
        closing[b.line + len(b.body)] = b
    for index in outputs:
        before, after = closing.get(index - 1), by_line.get(index + 2)
        if before is None or before.lang not in SHELL:
            faults.append("%s:%d: an output mark with no ```sh block right before it" % (name, index + 1))
        elif after is None or after.lang != "":
            faults.append("%s:%d: an output mark with no plain ``` block right after it" % (name, index + 1))
        elif before.mark is not None:
            faults.append("%s:%d: a block marked not run that shows its output" % (name, before.line))
        else:
            before.output = after
    for b in blocks:
        if b.lang not in SHELL | WINDOWS | TEXT:
            faults.append("%s:%d: a block of ```%s, neither commands (%s) nor text (%s)"
                          % (name, b.line, b.lang, ", ".join(sorted(SHELL | WINDOWS)),
                             ", ".join(sorted(TEXT - {""}) + ["plain"])))
        elif b.lang in TEXT and b.mark is not None:
            faults.append("%s:%d: a not-run mark before a block of text, not of commands" % (name, b.line))
        elif b.lang == "" and any(COMMAND_WORD.match(line) for line in b.body) and b not in \
                [c.output for c in blocks]:
            faults.append("%s:%d: a plain block that holds shell commands: make it ```sh" % (name, b.line))
        elif b.lang in WINDOWS and b.mark is None:
            faults.append("%s:%d: a ```%s block that is not run here and not marked <!-- not run: REASON -->"
                          % (name, b.line, b.lang))
    return blocks, faults


def script_of(body):
    """The block's commands as a script that stops at the first command ending with a status other than 0."""
    commands, pending = [], ""
    for line in body:
        pending += line + "\n"
        if line.endswith("\\"):
            continue
        if pending.strip() and not pending.lstrip().startswith("#"):
            commands.append(pending)
        pending = ""
    out = ["set -o pipefail"]
    for number, command in enumerate(commands, 1):
        out.append(command.rstrip("\n"))
        out.append("kit_status=$?; if [ $kit_status -ne 0 ]; then\n"
                   "  echo \"(command %d of the block ended with status $kit_status)\"; exit $kit_status\nfi"
                   % number)
    return "\n".join(out) + "\n"


def run_file(path, build):
    name = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
    with open(path, encoding="utf-8") as f:
        blocks, problems = parse(name, f.read())
    counts = {"compared": 0, "run": 0, "marked": 0}
    work = tempfile.mkdtemp()
    env = dict(os.environ, PATH=os.path.join(build, "bin") + os.pathsep + os.environ.get("PATH", ""))
    try:
        os.symlink(build, os.path.join(work, "build"))
        os.symlink(os.path.join(ROOT, "examples"), os.path.join(work, "examples"))
        for b in blocks:
            if b.lang not in SHELL:
                counts["marked"] += b.lang in WINDOWS and b.mark is not None
                continue
            commands = "\n".join(b.body) + "\n"
            if b.mark is not None:
                counts["marked"] += 1
                continue
            if CHANGES_MACHINE.search(commands):
                problems.append("%s:%d: a block that changes the machine is never run: mark it "
                                "<!-- not run: REASON -->" % (name, b.line))
                continue
            try:
                result = subprocess.run(["bash", "-c", script_of(b.body).replace("/tmp/", work + "/")], cwd=work,
                                        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                problems.append("%s:%d: the commands did not end within %d s" % (name, b.line, TIMEOUT))
                continue
            printed = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").replace(work + "/", "/tmp/")
            if result.returncode != 0:
                problems.append("%s:%d: the commands ended with status %d:\n%s" % (name, b.line, result.returncode,
                                                                                    printed))
            elif b.output is None:
                counts["run"] += 1
            elif printed != "\n".join(b.output.body) + "\n":
                problems.append("%s:%d: the commands print\n%s\nnot the text's (line %d)\n%s"
                                % (name, b.line, printed, b.output.line, "\n".join(b.output.body) + "\n"))
            else:
                counts["compared"] += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return counts, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    totals, problems = {"compared": 0, "run": 0, "marked": 0}, []
    for path in [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md"))):
        counts, found = run_file(path, build)
        for key in totals:
            totals[key] += counts[key]
        problems += found
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if totals["compared"] == 0:
        print("blocks: no command block shows its output (<!-- output -->)", file=sys.stderr)
        return 1
    print("blocks: %(compared)d command blocks print what the text shows, %(run)d more end with status 0, "
          "%(marked)d are marked not run" % totals)
    return 0


if __name__ == "__main__":
    sys.exit(main())
