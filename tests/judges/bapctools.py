#!/usr/bin/python3
"""BAPCtools, the problem setters' tool for the Kattis format, on the kit's packages.

    bapctools.py check MAIN_TOOLS LEGACY_TOOLS PACKAGES WORK ALLOWED
    bapctools.py wrap TOOLS_PY ARGS...        (BAPCtools' command line, its messages recorded)

`check` copies each Kattis package into a contest folder of WORK (BAPCtools writes into a
problem: a uuid, build files) and runs on it the BAPCtools that reads its version (main:
2025-09; the legacy branch: legacy and 2023-07-draft): `bt validate`, `bt run -a -a --table`
with each submission's verdict from its folder's name, `bt stats`, and
`bt generate --check-deterministic` with data/ removed first, after which data/ must hold the package's own
bytes.
It passes with no error and no warning but those of the allow-list (a table in ALLOWED,
the judges' README, between the marks <!-- bapctools-allowed --> and <!-- /bapctools-allowed -->).

BAPCtools exits 1 after any warning, even with every verdict right, so the exit status says
little: `wrap` counts what BAPCtools itself counts. Every change of its warning and error
counters is recorded with the message being reported (the caller's `message` or `msg`), as
JSON lines in $KIT_BT_LOG, and the totals at exit.
"""
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

EXPECTED = {"accepted": "AC", "wrong_answer": "WA", "time_limit_exceeded": "TLE", "run_time_error": "RTE"}
ANSI = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")
RED, YELLOW = "31", "33"
# A line of `bt run`: the submission, its verdict and its time.
VERDICT = re.compile(r"^(\w+/\S+): +([A-Z]+) [0-9.]+s ")


def wrap(tools, args):
    import atexit
    import runpy
    import types

    tools = os.path.abspath(tools)
    root = os.path.dirname(os.path.dirname(tools))
    log = open(os.environ["KIT_BT_LOG"], "a")
    import colorama

    # Keep the colours even when the output is no terminal: `bt stats` marks a count
    # below BAPCtools' guideline only by its colour.
    colorama.init = lambda *a, **k: None
    if os.path.isdir(os.path.join(root, "bapctools")):
        sys.path.insert(0, root)
        from bapctools import config
    else:
        sys.path.insert(0, os.path.dirname(tools))
        import config

    def text(value):
        if value is not None and not isinstance(value, (str, os.PathLike)):
            value = getattr(value, "name", value)  # a test case or a run: its name
        return "" if value is None else ANSI.sub("", str(value))

    def record(kind):
        frame = sys._getframe(3)  # record, _set, the property, then the code that counts
        if frame.f_code.co_name == "part_done":
            return  # it counts, then reports the same message through warn() or error()
        loc = frame.f_locals
        bar = loc.get("self")
        log.write(json.dumps({
            "kind": kind,
            "place": text(getattr(bar, "prefix", None) or loc.get("task")),
            "item": text(getattr(bar, "item", None) or loc.get("item")),
            "message": text(loc.get("message", loc.get("msg"))),
            "data": text(loc.get("data")),
        }) + "\n")
        log.flush()

    class Counting(types.ModuleType):
        def _set(self, name, kind, value):
            if value > self.__dict__[name]:
                record(kind)
            self.__dict__[name] = value

        n_warn = property(lambda self: self.__dict__["_kit_n_warn"],
                          lambda self, v: self._set("_kit_n_warn", "warning", v))
        n_error = property(lambda self: self.__dict__["_kit_n_error"],
                           lambda self, v: self._set("_kit_n_error", "error", v))

    config.__dict__["_kit_n_warn"] = config.__dict__.pop("n_warn", 0)
    config.__dict__["_kit_n_error"] = config.__dict__.pop("n_error", 0)
    config.__class__ = Counting

    @atexit.register
    def totals():
        log.write(json.dumps({"kind": "end", "warnings": config.n_warn, "errors": config.n_error}) + "\n")
        log.flush()

    sys.argv = [tools] + list(args)
    runpy.run_path(tools, run_name="__main__")


def allow_list(readme):
    """The allowed warnings: (tool, task, command, regex, reason) from the README's table."""
    text = Path(readme).read_text()
    m = re.search(r"<!-- bapctools-allowed -->(.*?)<!-- /bapctools-allowed -->", text, re.S)
    if not m:
        sys.exit(f"bapctools: no allow-list (<!-- bapctools-allowed --> ... ) in {readme}")
    rows = []
    for line in m.group(1).splitlines():
        line = line.strip()
        if not line.startswith("|") or line.startswith("|---") or line.startswith("| tool "):
            continue
        cells = [c.strip() for c in line.strip("|").split(" | ")]
        if len(cells) != 5:
            sys.exit(f"bapctools: allow-list row of {len(cells)} cells, not 5: {line}")
        tool, task, command, regex, reason = cells
        # A "|" inside a cell is written "\|", as Markdown tables need.
        rows.append({"tool": tool, "task": task, "command": command,
                     "regex": re.compile(regex.strip("`").replace("\\|", "|")), "reason": reason, "used": 0})
    return rows


def problem_version(pkg):
    import yaml

    with open(pkg / "problem.yaml") as f:
        data = yaml.safe_load(f) or {}
    return str(data.get("problem_format_version", "legacy"))


def stats_marks(output):
    """The counts that `bt stats` colours red or yellow (below or above its guideline)."""
    lines = output.splitlines()
    marks = []
    for i, line in enumerate(lines):
        plain = ANSI.sub("", line)
        if not plain.startswith("problem "):
            continue
        spans = [(m.start(), m.end(), m.group().strip()) for m in re.finditer(r" *val: I| *\S+", plain)]
        for row in lines[i + 1:]:
            if ANSI.sub("", row).startswith("-"):
                break
            # Each visible character with the colour it is printed in.
            visible, colour = [], ""
            pos = 0
            for m in ANSI.finditer(row):
                visible += [(c, colour) for c in row[pos:m.start()]]
                code = m.group()[2:-1]
                colour = "" if code in ("0", "39", "") else code
                pos = m.end()
            visible += [(c, colour) for c in row[pos:]]
            for start, end, name in spans[1:]:
                cell = visible[start:end]
                value = "".join(c for c, _ in cell).strip()
                colours = {col for c, col in cell if not c.isspace()}
                if colours & {RED, YELLOW}:
                    marks.append({"kind": "warning", "place": "stats", "item": name.replace("val: ", ""),
                                  "message": f"{value} ({'red' if RED in colours else 'yellow'})", "data": ""})
        break
    return marks


def verdicts(output):
    found = {}
    for line in ANSI.sub("", output).splitlines():
        m = VERDICT.match(line)
        if m:
            found.setdefault(m.group(1), m.group(2))
    return found


def same_data(original, copy):
    """Differences between the package's data/ and the copy's after `bt generate`."""
    diffs = []
    for path in sorted(original.rglob("*")):
        rel = path.relative_to(original)
        other = copy / rel
        if path.is_file() and (not other.is_file() or not filecmp.cmp(path, other, shallow=False)):
            diffs.append(f"data/{rel}: {'differs' if other.exists() else 'missing'} after bt generate")
    for path in sorted(copy.rglob("*")):
        rel = path.relative_to(copy)
        if path.is_file() and not (original / rel).exists():
            diffs.append(f"data/{rel}: made by bt generate, not in the package")
    return diffs


def check(main_tools, legacy_tools, packages, work, readme):
    allowed = allow_list(readme)
    packages, work = Path(packages), Path(work)
    here = Path(__file__).resolve()
    failures, notes, ran = [], [], 0
    for layout in ("kattis-legacy", "kattis-2023", "kattis-2025"):
        if not (packages / layout).is_dir():
            continue
        for src in sorted(p for p in (packages / layout).iterdir() if p.is_dir()):
            task, name = src.name, f"{layout}/{src.name}"
            version = problem_version(src)
            if version == "2025-09":
                tool, tools = "main", main_tools
            elif version in ("legacy", "2023-07-draft", "2023-07"):
                tool, tools = "legacy", legacy_tools
            else:
                notes.append(f"{name}: version {version}, which neither BAPCtools reads: not checked")
                continue
            contest = work / "contest" / layout
            contest.mkdir(parents=True, exist_ok=True)
            pkg = contest / task
            shutil.copytree(src, pkg, symlinks=True)
            ran += 1
            print(f"== {name} ({version}): BAPCtools {tool}", flush=True)
            commands = [("validate", ["validate"]), ("run", ["run", "-a", "-a", "--table", "--no-generate"]),
                        ("stats", ["stats"])]
            if (pkg / "generators" / "generators.yaml").is_file():
                commands.append(("generate", ["generate", "--check-deterministic"]))
            else:
                failures.append(f"{name}: no generators/generators.yaml, so no bt generate")
            for command, args in commands:
                if command == "generate":
                    # Made from nothing but the generators file: data/ must come out as the package's own.
                    shutil.rmtree(pkg / "data")
                log = work / f"{layout}-{task}-{command}.jsonl"
                start = time.monotonic()
                proc = subprocess.run(
                    [sys.executable, str(here), "wrap", str(tools), *args, "--no-bar"], cwd=pkg,
                    env=dict(os.environ, KIT_BT_LOG=str(log)), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                    text=True, errors="replace")
                took = time.monotonic() - start
                output = proc.stdout
                records = [json.loads(line) for line in log.read_text().splitlines()] if log.exists() else []
                ends = [r for r in records if r["kind"] == "end"]
                said = [r for r in records if r["kind"] != "end"]
                if command == "stats":
                    said += stats_marks(output)
                bad = []
                if not ends:
                    bad.append(f"bt {command} ended without its totals (status {proc.returncode}); it said:\n"
                               + "\n".join("      " + l for l in ANSI.sub("", output).splitlines()[-15:]))
                elif ends[-1]["errors"] and not any(r["kind"] == "error" for r in said):
                    bad.append(f"{ends[-1]['errors']} error(s) counted, none recorded")
                elif ends[-1]["warnings"] and not any(r["kind"] == "warning" for r in said):
                    bad.append(f"{ends[-1]['warnings']} warning(s) counted, none recorded")
                n_allowed = 0
                grouped = {}
                seen_allowed = []
                for r in said:
                    line = ": ".join(x for x in (r["place"], r["item"], r["message"]) if x)
                    if r["kind"] == "warning":
                        hit = next((a for a in allowed if a["tool"] in (tool, "*") and a["task"] in (task, "*")
                                    and a["command"] in (command, "*") and a["regex"].fullmatch(line)), None)
                        if hit:
                            hit["used"] += 1
                            n_allowed += 1
                            if line not in seen_allowed:
                                seen_allowed.append(line)
                            continue
                    # The same message on many items (its text may name the item): once.
                    key = (r["kind"], r["message"].replace(r["item"], "*") if r["item"] else r["message"])
                    if r["place"] == "stats":
                        key = (r["kind"], r["item"])  # each column of its own
                    grouped.setdefault(key, []).append(r)
                for rs in grouped.values():
                    r = rs[0]
                    where = ": ".join(x for x in (r["place"], r["item"]) if x)
                    more = f" (and {len(rs) - 1} more like it)" if len(rs) > 1 else ""
                    detail = "".join("\n      " + l for l in r["data"].strip().splitlines()[:6])
                    bad.append(f"{r['kind'].upper()} {where}: {r['message']}{more}{detail}")
                if command == "run":
                    got = verdicts(output)
                    for sub in sorted((pkg / "submissions").glob("*/*")):
                        rel = f"{sub.parent.name}/{sub.name}"
                        want = EXPECTED.get(sub.parent.name)
                        if want is None:
                            bad.append(f"{rel}: no verdict for folder {sub.parent.name}/")
                        elif got.get(rel) != want:
                            bad.append(f"{rel}: {got.get(rel, 'not run')}, wanted {want}")
                    if len(got) == 0:
                        bad.append("no verdicts in bt run's output")
                if command == "generate":
                    bad += same_data(src / "data", pkg / "data")
                warnings = sum(r["kind"] == "warning" for r in said)
                errors = sum(r["kind"] == "error" for r in said)
                print(f"  bt {command}: {took:.1f} s, {errors} error(s), {warnings} warning(s) "
                      f"({n_allowed} allowed)" + (f", {len(bad)} fault(s)" if bad else ""), flush=True)
                for line in seen_allowed:
                    print("    allowed: " + line)
                if command == "run":
                    for line in ANSI.sub("", output).splitlines():
                        if VERDICT.match(line):
                            print("    " + line.split("  slowest")[0].rstrip())
                for b in bad:
                    print("    " + b)
                if bad:
                    failures.append(f"{name}: bt {command}: {len(bad)} fault(s), the first: {bad[0].splitlines()[0]}")
    for note in notes:
        print(note)
    unused = [a for a in allowed if not a["used"]]
    for a in unused:
        print(f"note: allow-list entry not needed in this run: {a['tool']} {a['task']} {a['command']} "
              f"{a['regex'].pattern}")
    if ran == 0:
        print("SKIP: no Kattis package that BAPCtools reads")
        return 78
    if failures:
        print("bapctools: FAILED:")
        for f in failures:
            print("  " + f)
        return 1
    print(f"bapctools: {ran} packages passed: bt validate, run, stats, generate with no error and no warning "
          "beyond the allow-list, every submission as its folder says")
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "wrap":
        wrap(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 7 and sys.argv[1] == "check":
        sys.exit(check(*sys.argv[2:]))
    else:
        sys.exit(__doc__)
