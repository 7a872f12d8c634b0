#!/usr/bin/env python3
"""The README and the manual in docs/: their tables of contents and their links.

    manual.py --check   each file of docs/ starts with a table of contents that
                        lists its sections (## and ###) in order, and every
                        relative link of README.md and docs/*.md leads to a file
                        of the tree and, with #anchor, to a heading of that file
    manual.py --write   writes each table of contents again from the headings

The table of contents stands between the lines <!-- contents --> and
<!-- /contents -->, one line a section, `- [title](#anchor)`, indented by two
blanks for ###. Anchors are made from the headings as GitHub makes them.
"""

import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
START, END = "<!-- contents -->", "<!-- /contents -->"
HEADING = re.compile(r"^(#{1,6}) (.+?)\s*$")
# [text](target) outside code spans; images too. Targets with a scheme are not ours.
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def manual_files():
    return sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))


def text_lines(text):
    """The lines of `text` outside fenced code blocks, with their numbers from 1."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def anchor(title):
    """The anchor GitHub gives a heading: lower case, code marks and punctuation gone, blanks as hyphens."""
    title = title.strip().lower().replace("`", "")
    title = re.sub(r"[^\w\- ]", "", title)
    return title.replace(" ", "-")


def headings(text):
    """(level, title, anchor) of each heading, anchors made unique as GitHub does (-1, -2, ...)."""
    seen, out = {}, []
    for _, line in text_lines(text):
        m = HEADING.match(line)
        if not m:
            continue
        a = anchor(m.group(2))
        n = seen.get(a, 0)
        seen[a] = n + 1
        out.append((len(m.group(1)), m.group(2), a if n == 0 else "%s-%d" % (a, n)))
    return out


def contents_of(text):
    lines = ["- [%s](#%s)" % (t.replace("`", ""), a) if level == 2 else "  - [%s](#%s)" % (t.replace("`", ""), a)
             for level, t, a in headings(text) if level in (2, 3)]
    return START + "\n" + "\n".join(lines) + "\n" + END


def contents_span(text, name):
    at, end = text.find(START), text.find(END)
    if at < 0 or end < at:
        raise Problem("%s: no table of contents (%s ... %s)" % (name, START, END))
    first_section = re.search(r"^## ", text, re.M)
    if first_section and first_section.start() < at:
        raise Problem("%s: the table of contents stands after the first section, not at the top" % name)
    return at, end + len(END)


class Problem(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check_contents(path):
    name = os.path.relpath(path, ROOT)
    text = read(path)
    at, end = contents_span(text, name)
    if text[at:end] != contents_of(text):
        raise Problem("%s: the table of contents does not list the sections as they stand (tests/docs/manual.py "
                      "--write makes it again)" % name)


def check_links(path, anchors):
    name = os.path.relpath(path, ROOT)
    problems = []
    for number, line in text_lines(read(path)):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, fragment = target.partition("#")
            goal = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            where = "%s:%d: %s" % (name, number, target)
            if not os.path.exists(goal):
                problems.append("%s: no such file" % where)
            elif fragment:
                if goal not in anchors:
                    anchors[goal] = {a for _, _, a in headings(read(goal))} if goal.endswith(".md") else set()
                if fragment not in anchors[goal]:
                    problems.append("%s: no such section in %s" % (where, os.path.relpath(goal, ROOT)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    files = manual_files()
    try:
        if not files:
            raise Problem("docs/ holds no manual")
        if args.write:
            for path in files:
                text = read(path)
                at, end = contents_span(text, os.path.relpath(path, ROOT))
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(text[:at] + contents_of(text) + text[end:])
            return 0
        for path in files:
            check_contents(path)
        anchors, problems = {}, []
        for path in [os.path.join(ROOT, "README.md")] + files:
            problems += check_links(path, anchors)
        if problems:
            raise Problem("links that lead nowhere:\n  " + "\n  ".join(problems))
    except Problem as e:
        print("manual: %s" % e, file=sys.stderr)
        return 1
    print("manual: %d files, their contents and links as they stand" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
