#!/usr/bin/env python3
"""Writes the problem packages of one task from problems/<task>/ and the kit's programs.

    package.py --task lottery|game --problems DIR --examples DIR --out DIR
               --ticketjudge P --cms-checker P --game P --casegen P --ticketgen P
               --validator-legacy DIR --validator-2023 DIR

Into OUT it writes, replacing what was there:
    kattis-legacy/<task>/   the Kattis package, legacy layout (output_validators/<name>/)
    kattis-2023/<task>/     the Kattis package, 2023-07 layout (output_validator/)
    domjudge/<task>.zip     the legacy package as a ZIP for DOMjudge's import
    cms/<task>/             the CMS task folder (italy_yaml import format, a Batch task)

Every file is made from its sources alone: the cases from fixed seeds, the
answers by the kit's programs, fixed modes, and in the ZIP fixed times and a
fixed order. So two builds give the same bytes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

# What each task's packages say about it. The limits are the same in
# problem.yaml, .timelimit and task.yaml; a time limit of 2 s leaves the
# accepted solutions (about 0.1 s on the largest case) a wide margin on slow
# judgehosts.
TASKS = {
    "lottery": {
        "title": "Lottery",
        "uuid": "6c1d4a52-3f0e-4f5b-9a55-3c2e0d1b7a01",
        "time_limit": 2,
        "memory_mib": 256,
        "output_validator": True,
    },
    "game": {
        "title": "Game",
        "uuid": "0b8f6e37-9d42-4c1a-8e6b-5d7a2c9f4e02",
        "time_limit": 2,
        "memory_mib": 256,
        "output_validator": False,
    },
}

# Modes of the files written: scripts and programs executable, the rest not.
EXEC = 0o755
DATA = 0o644


class Failure(Exception):
    pass


def run(argv, stdout=None, stdin=None, accept=(0,)):
    """Runs one of the kit's programs; any other exit status stops the build."""
    result = subprocess.run(argv, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
    if result.returncode not in accept:
        raise Failure("%s: exit status %d: %s" % (" ".join(argv), result.returncode,
                                                   result.stderr.decode(errors="replace").strip()))
    return result.returncode


def write_file(path, data, mode=DATA):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def copy_file(src, dst, mode=None):
    with open(src, "rb") as f:
        data = f.read()
    if mode is None:
        mode = EXEC if os.access(src, os.X_OK) else DATA
    write_file(dst, data, mode)


def copy_tree(src, dst):
    """Copies a folder, files only, with the modes of write_file."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            copy_file(path, os.path.join(dst, os.path.relpath(path, src)))


def crlf(data):
    """Case files end their lines in CR LF, as the kit's generators write them."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def read_case_list(path):
    """cases.txt: one generated case a line, `name program options...`; # starts a comment."""
    cases = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) < 2 or words[1] not in ("ticketgen", "casegen"):
                raise Failure("%s:%d: expected `name ticketgen|casegen options...`" % (path, number))
            cases.append((words[0], words[1], words[2:]))
    return cases


def make_data(task, args, work):
    """Writes data/sample/ and data/secret/ (inputs and answers) into work; returns
    the cases as (kind, name) in the order the CMS folder numbers them."""
    source = os.path.join(args.problems, task)
    cases = []

    # The sample: the example of the README, and the example game.inp.
    sample = os.path.join(work, "data", "sample")
    copy_file(os.path.join(args.examples, "lottery", "case", "LOTTERY.INP") if task == "lottery" else
              os.path.join(args.examples, "game", "game.inp"), os.path.join(sample, "1.in"), DATA)
    cases.append(("sample", "1"))

    # Hand-made cases, then the generated ones, numbered in that order.
    secret = os.path.join(work, "data", "secret")
    number = 0
    hand = os.path.join(source, "cases")
    for name in sorted(os.listdir(hand)):
        if not name.endswith(".in"):
            continue
        number += 1
        with open(os.path.join(hand, name), "rb") as f:
            data = crlf(f.read())
        case = "%02d-%s" % (number, name[:-3])
        write_file(os.path.join(secret, case + ".in"), data)
        cases.append(("secret", case))
    for name, program, options in read_case_list(os.path.join(source, "cases.txt")):
        number += 1
        case = "%02d-%s" % (number, name)
        path = os.path.join(secret, case + ".in")
        os.makedirs(secret, exist_ok=True)
        if program == "ticketgen":
            run([args.ticketgen] + options + ["--output", path])
        else:
            with open(path, "wb") as out:
                run([args.casegen] + options + ["--stdout"], stdout=out)
        os.chmod(path, DATA)
        cases.append(("secret", case))

    # Every input must pass the input validator; then the answers.
    for kind, case in cases:
        path = os.path.join(work, "data", kind, case + ".in")
        answer = os.path.join(work, "data", kind, case + ".ans")
        with open(path, "rb") as f:
            try:
                if task == "lottery":
                    run([args.ticketjudge, "--validate"], stdin=f)
                else:
                    run([args.game, "--validate", "--max-games", "1000000"], stdin=f)
            except Failure as e:
                raise Failure("case %s/%s is not valid: %s" % (kind, case, e))
        if task == "lottery":
            run([args.ticketjudge, "--answer", path, answer])
        else:
            run([args.game, "--input", path, "--output", answer])
        os.chmod(answer, DATA)
    return cases


def input_validator(task, args, dst):
    """input_validators/<task>/: the kit's validator as a program folder. The judge
    runs build (which copies the program to a file of its own and makes that
    executable, so that it runs whoever owns the unpacked files and whatever
    modes they lost) and then run, with the case on standard input."""
    program, options = ("ticketjudge", "--validate --kattis") if task == "lottery" else \
        ("game", "--validate --kattis --max-games 1000000")
    copy_file(args.ticketjudge if task == "lottery" else args.game, os.path.join(dst, program), EXEC)
    write_file(os.path.join(dst, "build"), (
        "#!/bin/sh\n"
        "# Makes the validator runnable by the user who builds it: a copy of the\n"
        "# program that this user owns, made executable.\n"
        "set -e\n"
        "cd \"$(dirname \"$0\")\"\n"
        "rm -f validate\n"
        "cp %s validate\n"
        "chmod 755 validate\n" % program).encode(), EXEC)
    write_file(os.path.join(dst, "run"), (
        "#!/bin/sh\n"
        "# Started by the judge with the case on standard input: exit status 42 when\n"
        "# it is valid, 43 (and the line and column on standard error) when not.\n"
        "exec \"$(dirname \"$0\")/validate\" %s \"$@\"\n" % options).encode(), EXEC)


def problem_yaml(task, layout):
    info = TASKS[task]
    lines = []
    if layout == "2023":
        lines += [
            "problem_format_version: 2023-07-draft",
            "name:",
            "  en: %s" % info["title"],
            "uuid: %s" % info["uuid"],
            "type: pass-fail",
        ]
    else:
        lines += ["name: %s" % info["title"]]
    lines += [
        "source: contestkit",
        "license: permission",
        "rights_owner: contestkit",
    ]
    if layout == "legacy" and info["output_validator"]:
        lines += ["validation: custom"]
    lines += [
        "limits:",
        "  time_limit: %d" % info["time_limit"],
        "  memory: %d" % info["memory_mib"],
    ]
    return ("\n".join(lines) + "\n").encode()


def kattis_package(task, args, data, layout, dst):
    info = TASKS[task]
    source = os.path.join(args.problems, task)
    write_file(os.path.join(dst, "problem.yaml"), problem_yaml(task, layout))
    write_file(os.path.join(dst, ".timelimit"), b"%d\n" % info["time_limit"])
    for name in ("problem.en.tex", "problem.en.md"):
        copy_file(os.path.join(source, "statement", name), os.path.join(dst, "problem_statement", name), DATA)
    copy_tree(os.path.join(data, "data"), os.path.join(dst, "data"))
    input_validator(task, args, os.path.join(dst, "input_validators", task))
    if info["output_validator"]:
        # The folder as it is shipped: the program and its two scripts (and
        # nothing that a build in the build folder may have left beside them).
        src, folder = (args.validator_legacy, os.path.join("output_validators", "ticketjudge")) \
            if layout == "legacy" else (args.validator_2023, "output_validator")
        for name in ("build", "run", "ticketjudge"):
            copy_file(os.path.join(src, name), os.path.join(dst, folder, name), EXEC)
    copy_tree(os.path.join(source, "submissions"), os.path.join(dst, "submissions"))


def zip_package(src, path):
    """The ZIP for DOMjudge: the files of src at its root, in sorted order, each
    dated 1980-01-01 with its Unix mode, nothing of the machine it was made on."""
    files = []
    for root, dirs, names in os.walk(src):
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/"))
    with zipfile.ZipFile(path, "w") as z:
        for name in sorted(files):
            full = os.path.join(src, name)
            entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            entry.create_system = 3  # Unix: external_attr holds the mode
            entry.external_attr = (0o100000 | (EXEC if os.access(full, os.X_OK) else DATA)) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                z.writestr(entry, f.read(), compresslevel=6)
    os.chmod(path, DATA)


def cms_task(task, args, data, cases, dst):
    """The CMS task folder: task.yaml, input/inputK.txt and output/outputK.txt
    (the sample first, as the public case), and for LOTTERY the checker."""
    info = TASKS[task]
    for k, (kind, case) in enumerate(cases):
        copy_file(os.path.join(data, "data", kind, case + ".in"), os.path.join(dst, "input", "input%d.txt" % k), DATA)
        copy_file(os.path.join(data, "data", kind, case + ".ans"), os.path.join(dst, "output", "output%d.txt" % k),
                  DATA)
    if info["output_validator"]:
        copy_file(args.cms_checker, os.path.join(dst, "check", "checker"), EXEC)
    public = ",".join(str(k) for k, (kind, _) in enumerate(cases) if kind == "sample")
    yaml = "\n".join([
        "name: %s" % task,
        "title: %s" % info["title"],
        "time_limit: %.1f" % info["time_limit"],
        "memory_limit: %d" % info["memory_mib"],
        "n_input: %d" % len(cases),
        "public_testcases: %s" % public,
        "infile: \"\"",
        "outfile: \"\"",
        "token_mode: disabled",
    ]) + "\n"
    write_file(os.path.join(dst, "task.yaml"), yaml.encode())


def replace(staged, final):
    if os.path.lexists(final):
        if os.path.isdir(final) and not os.path.islink(final):
            shutil.rmtree(final)
        else:
            os.unlink(final)
    os.makedirs(os.path.dirname(final), exist_ok=True)
    os.rename(staged, final)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--task", required=True, choices=sorted(TASKS))
    for option in ("problems", "examples", "out", "ticketjudge", "cms_checker", "game", "casegen", "ticketgen",
                   "validator_legacy", "validator_2023"):
        parser.add_argument("--" + option.replace("_", "-"), dest=option, required=True)
    args = parser.parse_args()
    task = args.task
    os.makedirs(args.out, exist_ok=True)
    # Everything is made in a scratch folder beside the result and moved into
    # place at the end, so that a failed run leaves no half-written package.
    work = tempfile.mkdtemp(prefix=".%s-" % task, dir=args.out)
    try:
        data = os.path.join(work, "data-only")
        cases = make_data(task, args, data)
        kattis_package(task, args, data, "legacy", os.path.join(work, "legacy"))
        kattis_package(task, args, data, "2023", os.path.join(work, "2023"))
        zip_package(os.path.join(work, "legacy"), os.path.join(work, task + ".zip"))
        cms_task(task, args, data, cases, os.path.join(work, "cms"))
        replace(os.path.join(work, "legacy"), os.path.join(args.out, "kattis-legacy", task))
        replace(os.path.join(work, "2023"), os.path.join(args.out, "kattis-2023", task))
        replace(os.path.join(work, task + ".zip"), os.path.join(args.out, "domjudge", task + ".zip"))
        replace(os.path.join(work, "cms"), os.path.join(args.out, "cms", task))
    except Failure as e:
        print("package.py: %s: %s" % (task, e), file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
