#!/usr/bin/env bash
# Builds the kit and runs every test: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and (when the cross compiler and Wine are
# present) the Windows build under Wine. Ends with one summary: each stage's
# counts, the skipped tests grouped by their reason, the time, and whether
# the whole run passed (the exit status says the same).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
START=$SECONDS
# The stages' records for the summary: stages holds "begin NAME", "junit
# NAME FILE", "wine NAME FILE", "fail NAME REASON" and "end NAME", one a line.
NOTES=$(mktemp -d)
note() { printf '%s\n' "$*" >>"$NOTES/stages"; }
: >"$NOTES/stages"

summary() {
  local status=$?
  set +e
  python3 - "$NOTES/stages" "$status" "$((SECONDS - START))" "$JOBS" <<'EOF'
import re, sys
import xml.etree.ElementTree as ET
from collections import Counter

stages_file, status, secs, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]


def skip_reason(out):
    """The reason a skipped test gave: GoogleTest's message after 'Skipped',
    or a script's 'skipped: ...' line, or its last line."""
    lines = [l.strip() for l in (out or "").splitlines()]
    for i, l in enumerate(lines):
        if l.endswith(": Skipped"):
            nxt = lines[i + 1] if i + 1 < len(lines) else ""
            return nxt if nxt and not nxt.startswith("[") else "(no reason given)"
    for l in lines:
        m = re.search(r"\bskipped:\s*(.+)", l, re.I)
        if m:
            return m.group(1)
    rest = [l for l in lines if l]
    return rest[-1] if rest else "(no output)"


def read_junit(path, st):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        st["notes"].append("no test results (%s)" % path)
        return
    for case in root.iter("testcase"):
        out = "".join(e.text or "" for e in case.iter("system-out"))
        if case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            st["skipped"] += 1
            st["reasons"][skip_reason(out)] += 1
        elif case.find("failure") is not None or case.find("error") is not None or case.get("status") == "fail":
            st["failed"] += 1
            st["failures"].append(case.get("name"))
        else:
            st["passed"] += 1


def read_wine(path, st):
    try:
        records = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return
    for rec in records:
        kind, _, rest = rec.partition("\t")
        f = rest.split("\t")
        if kind == "counts":
            st["passed"] += int(f[1]); st["failed"] += int(f[2]); st["skipped"] += int(f[3])
            if int(f[2]):
                st["failures"].append(f[0])
        elif kind == "skip":
            st["reasons"][f[0]] += 1
        elif kind == "junit":
            read_junit(f[0], st)
        elif kind == "failed":
            st["notes"].append("failed: " + f[0])
        elif kind in ("note", "stage-skipped"):
            st["notes"].append(f[0])
            if kind == "stage-skipped":
                st["stage_skipped"] = True


stages, order = {}, []
for line in open(stages_file, encoding="utf-8"):
    kind, _, rest = line.rstrip("\n").partition(" ")
    name, _, arg = rest.partition("|")
    if kind == "begin":
        order.append(name)
        stages[name] = dict(passed=0, failed=0, skipped=0, reasons=Counter(), failures=[], notes=[],
                            ended=False, failed_stage=False, stage_skipped=False)
        continue
    st = stages[name]
    if kind == "junit":
        read_junit(arg, st)
    elif kind == "wine":
        read_wine(arg, st)
    elif kind == "fail":
        st["failed_stage"] = True
        st["notes"].append(arg)
    elif kind == "end":
        st["ended"] = True

print()
print("== summary")
total = Counter()
for name in order:
    st = stages[name]
    ok = st["ended"] and not st["failed_stage"] and st["failed"] == 0
    if st["stage_skipped"]:
        verdict = "skipped"
    else:
        verdict = "passed" if ok else "FAILED"
    print("%s: %s: %d passed, %d failed, %d skipped" % (name, verdict, st["passed"], st["failed"], st["skipped"]))
    if not st["ended"]:
        print("    stopped before its end (a build or a test step failed: see above)")
    for n in st["notes"]:
        print("    " + n)
    for f in st["failures"][:20]:
        print("    failed: " + f)
    for reason, n in sorted(st["reasons"].items(), key=lambda kv: (-kv[1], kv[0])):
        print("    %4d skipped: %s" % (n, reason))
    for k in ("passed", "failed", "skipped"):
        total[k] += st[k]
if not order:
    print("no stage ran")
print("time: %d min %02d s, with %s jobs (nproc)" % (secs // 60, secs % 60, jobs))
print("total: %d passed, %d failed, %d skipped" % (total["passed"], total["failed"], total["skipped"]))
print("== the whole run %s" % ("passed" if status == 0 else "FAILED (exit status %d)" % status))
EOF
  rm -rf "$NOTES"
  exit "$status"
}
trap summary EXIT

note "begin normal build (build/)"
echo "== normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_TESTS=ON >/dev/null
cmake --build build -j "$JOBS"
note "junit normal build (build/)|$PWD/build/ctest-results.xml"
ctest --test-dir build --output-on-failure -j "$JOBS" --output-junit "$PWD/build/ctest-results.xml"
note "end normal build (build/)"

note "begin sanitizer build (build-asan/)"
echo "== sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON -DKIT_TESTS=ON >/dev/null
cmake --build build-asan -j "$JOBS"
# Reports go to files, so that one from a child process fails the run even
# where a test does not look at the child's exit status.
LOGS=$PWD/build-asan/sanitizer-logs
rm -rf "$LOGS" && mkdir -p "$LOGS"
note "junit sanitizer build (build-asan/)|$PWD/build-asan/ctest-results.xml"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:log_path=$LOGS/asan \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$LOGS/ubsan \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" --output-junit "$PWD/build-asan/ctest-results.xml"
if [ -n "$(ls -A "$LOGS")" ]; then
  echo "sanitizer reports:" >&2
  cat "$LOGS"/* >&2
  note "fail sanitizer build (build-asan/)|sanitizer reports in $LOGS"
  exit 1
fi
note "end sanitizer build (build-asan/)"

if [ -f scripts/run-wine-tests.sh ]; then
  note "begin Windows build under Wine (build-win/)"
  note "wine Windows build under Wine (build-win/)|$NOTES/wine"
  KIT_SUMMARY=$NOTES/wine bash scripts/run-wine-tests.sh
  note "end Windows build under Wine (build-win/)"
fi
