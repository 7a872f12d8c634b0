#!/usr/bin/env python3
"""The docs test's own faults: small manual files, each with the faults that
blocks.py must find in it (none for a file that is right)."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blocks  # noqa: E402

CASES = [
    # (what, the file's text, a piece of each fault it must give)
    ("a block run to status 0, one compared, a file of an earlier block read by a later one",
     "```sh\necho hi > /tmp/made\n```\n\n```sh\ncat /tmp/made\n```\n<!-- output -->\n```\nhi\n```\n", []),
    ("a block in a list item, indented, compared",
     "1. Run:\n\n   ```sh\n   printf 'a\\r\\nb\\n'\n   ```\n   <!-- output -->\n   ```\n   a\n   b\n   ```\n", []),
    # (Harmless should the guard fail: false comes first.)
    ("a marked block is not run, and a machine-changing one is never run unmarked",
     "<!-- not run: installs Debian packages -->\n```sh\nsudo false\n```\n\n"
     "```sh\nfalse && sudo apt-get install -y x\n```\n",
     [":6: a block that changes the machine is never run"]),
    ("a command block neither run nor marked: cmd.exe",
     "```bat\necho x| prog.exe\n```\n", [":1: a ```bat block that is not run here and not marked"]),
    ("a printed line other than the text's",
     "```sh\necho 'ok Correct'\n```\n<!-- output -->\n```\nok Correctly\n```\n",
     [":1: the commands print\nok Correct\n\nnot the text's (line 5)\nok Correctly\n"]),
    ("a failing command that is not the block's last, and a failing pipe",
     "```sh\nfalse\necho after\n```\n\n```sh\nfalse | cat\n```\n",
     [":1: the commands ended with status 1:\n(command 1 of the block",
      ":6: the commands ended with status 1:\n(command 1 of the block"]),
    ("a mark with no block after it, a mark before text, a mark in another form",
     "<!-- not run: minutes -->\n\n```sh\ntrue\n```\n<!-- not run: text -->\n```\nsome text\n```\n<!-- not run -->\n",
     [":1: a not-run mark with no command block", ":7: a not-run mark before a block of text",
      ":10: a mark not in the form"]),
    ("an output mark without its blocks",
     "```sh\ntrue\n```\ntext\n<!-- output -->\n```\nx\n```\n\n```sh\ntrue\n```\n<!-- output -->\n```text\nx\n```\n",
     [":5: an output mark with no ```sh block right before it",
      ":13: an output mark with no plain ``` block right after it"]),
    ("a plain block that holds commands, a block of no known kind, a block not closed",
     "```\nbuild/bin/game --version\n```\n\n```python\nprint(1)\n```\n\n```sh\ntrue\n",
     [":9: the block is not closed", ":5: a block of ```python", ":1: a plain block that holds shell commands"]),
]


def main():
    failures = 0
    build = tempfile.mkdtemp()
    folder = tempfile.mkdtemp()
    try:
        for number, (what, text, expected) in enumerate(CASES, 1):
            path = os.path.join(folder, "case%d.md" % number)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            _, problems = blocks.run_file(path, build)
            found = "\n".join(problems)
            missing = [piece for piece in expected if piece not in found]
            if missing or len(problems) != len(expected):
                failures += 1
                print("case %d (%s): expected %r, found:\n%s\n" % (number, what, expected, found))
    finally:
        os.rmdir(build)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    if failures:
        return 1
    print("blocks_test: %d files, each with the faults it should give" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
