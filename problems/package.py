#!/usr/bin/env python3
"""Writes the problem packages of one task from problems/<task>/ and the kit's programs.

    package.py --task lottery|game --problems DIR --out DIR --scripts DIR
               --ticketjudge P --cms-checker P --game P --casegen P --ticketgen P
               --single-source FILE [--strip P]

Into OUT it writes, replacing what was there:
    kattis-legacy/<task>/   the Kattis package, legacy layout (output_validators/<name>/)
    kattis-2025/<task>/     the Kattis package, the released 2025-09 layout (output_validator/)
    domjudge/<task>.zip     the legacy package as a ZIP for DOMjudge's import
    cms/<task>/             the CMS task folder (italy_yaml import format, a Batch task)

What the packages say about the task (its name, limits and samples) comes from
problems/<task>/task.json; the cases from problems/<task>/cases/ (hand-made,
kept byte for byte) and problems/<task>/cases.txt (generated from fixed seeds);
the submissions from problems/<task>/submissions/. Every file is made from its
sources alone: the answers by the kit's programs, fixed modes, and in the ZIP
fixed times and a fixed order. So two builds give the same bytes.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import statement

# Each package (a folder's files, or the ZIP) must stay below what the judges
# take in one upload; the build stops on a larger one.
PACKAGE_BOUND = 24 * 1024 * 1024

# GAME's bound on the number of games, as the statement gives it.
MAX_GAMES = 1000000

# The keys of problems/<task>/task.json, each with its type.
TASK_KEYS = {"name": str, "title": str, "uuid": str, "time_limit": int, "memory": int, "samples": list}

# The program of each task's checks: its input validator, the jury's answers
# and, for LOTTERY, the output validator.
PROGRAM = {"lottery": "ticketjudge", "game": "game"}
GENERATOR = {"lottery": "ticketgen", "game": "casegen"}

# Modes of the files written: scripts and programs executable, the rest not.
EXEC = 0o755
DATA = 0o644


# GAME's answers are compared case-sensitively (upper-case letters only), in
# the 2025-09 layout by its test group's validator arguments.
GAME_TEST_GROUP = {"output_validator_args": ["case_sensitive"]}


class Failure(Exception):
    pass


def run(argv, data=None, where=None):
    """Runs a program with `data` on its standard input and returns its
    standard output; any exit status but 0 stops the build with a message that
    starts with `where` (default: the command)."""
    result = subprocess.run(argv, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise Failure("%s: exit status %d: %s" % (where or " ".join(argv), result.returncode,
                                                   result.stderr.decode(errors="replace").strip()))
    return result.stdout


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def write_file(path, data, mode=DATA):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def copy_file(src, dst, mode=None):
    if mode is None:
        mode = EXEC if os.access(src, os.X_OK) else DATA
    write_file(dst, read_file(src), mode)


def copy_tree(src, dst):
    """Copies a folder, files only, with the modes of write_file."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            copy_file(path, os.path.join(dst, os.path.relpath(path, src)))


def read_task(path):
    """problems/<task>/task.json: the task's name, title, uuid, limits (time_limit
    in seconds, memory in MiB) and the names of its samples among cases/."""
    try:
        with open(path, encoding="utf-8") as f:
            info = json.load(f)
    except (OSError, ValueError) as e:
        raise Failure("%s: %s" % (path, e))
    for key, kind in TASK_KEYS.items():
        if not isinstance(info.get(key), kind):
            raise Failure("%s: `%s` must be a %s" % (path, key, kind.__name__))
    unknown = sorted(set(info) - set(TASK_KEYS))
    if unknown:
        raise Failure("%s: unknown key `%s`" % (path, unknown[0]))
    if len(info["samples"]) < 2:
        raise Failure("%s: `samples` must name at least two cases" % path)
    return info


def read_case_list(path, shown, generator):
    """cases.txt: one generated case a line, `name generator options...`; # starts a
    comment. Its lines are named in messages as shown:LINE."""
    cases = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) < 2 or words[1] != generator:
                raise Failure("%s:%d: expected `name %s options...`" % (shown, number, generator))
            cases.append((words[0], words[2:], "%s:%d" % (shown, number)))
    return cases


def generator_command(task, options):
    """The generator's command line that writes a case to standard output, as the
    generators file of the Kattis packages gives it too."""
    if task == "lottery":
        return ["ticketgen"] + options + ["--lf"]
    return ["casegen"] + options + ["--stdout", "--lf", "--no-trailing-blank"]


def with_seed(command, where):
    """The command with {seed} replaced as BAPCtools replaces it in its generators
    file: by the first 31 bits, as a number, of the SHA-512 of the command line
    as written there. So `bt generate` makes the same case, and `bt fuzz` runs
    the line again with seeds of its own."""
    line = " ".join(command)
    if line.count("{seed}") > 1 or "{" in line.replace("{seed}", ""):
        raise Failure("%s: only one {seed} may stand in a case's options" % where)
    seed = int(hashlib.sha512(line.encode()).hexdigest(), 16) % 2**31
    return [word.replace("{seed}", str(seed)) for word in command]


def validator(task, args):
    """The task's validator as the packages run it: LF line ends only, and in
    GAME no blank after a game's fourth count."""
    if task == "lottery":
        return [args.ticketjudge, "--validate", "--lf-only"]
    return [args.game, "--validate", "--lf-only", "--no-trailing-blank", "--max-games", str(MAX_GAMES)]


def validate(task, args, data, source):
    """Refuses a case that the task's validator refuses, naming its source (a
    hand-made case is kept byte for byte, so it must have the packages' line
    ends already: LF, and in GAME no blank before a line end)."""
    run(validator(task, args), data, "%s is not a valid case" % source)


def answer(task, args, data):
    """The jury's answer of a case, by the kit's programs."""
    if task == "lottery":
        argv = [args.ticketjudge, "--answer", "-", "-"]
    else:
        argv = [args.game, "--input", "-", "--output", "-", "--lf"]
    return run(argv, data)


def numbered(names):
    """The names of the cases as BAPCtools numbers the lists of its generators
    file: one count through all groups, from 1, as wide as the largest, a dash,
    the name."""
    width = len(str(len(names)))
    return ["%0*d-%s" % (width, k, name) for k, name in enumerate(names, 1)]


def make_cases(task, args, info):
    """The cases of the task: a list of (group, name, input bytes, answer bytes,
    how the generators file makes it), the samples first, in judging order."""
    source = os.path.join(args.problems, task)
    hand = os.path.join(source, "cases")
    # Files are named in messages from the top of the source tree.
    top = os.path.dirname(os.path.abspath(args.problems))
    made = {}
    for name in sorted(os.listdir(hand)):
        if name.endswith(".in"):
            path = os.path.join(hand, name)
            data = read_file(path)
            validate(task, args, data, os.path.relpath(path, top))
            made[name[:-3]] = (data, {"copy": "cases/" + name[:-3]})
    for sample in info["samples"]:
        if sample not in made:
            raise Failure("%s: the sample `%s` is not a case of %s" % (os.path.join(source, "task.json"), sample, hand))
    samples = [(name,) + made.pop(name) for name in info["samples"]]
    secret = [(name,) + made[name] for name in sorted(made)]
    case_list = os.path.join(source, "cases.txt")
    for name, options, where in read_case_list(case_list, os.path.relpath(case_list, top), GENERATOR[task]):
        if any(name == other[0] for other in samples + secret):
            raise Failure("%s: a second case `%s`" % (where, name))
        command = generator_command(task, options)
        case = run([getattr(args, command[0])] + with_seed(command, where)[1:], None, "%s: %s" % (where, command[0]))
        validate(task, args, case, where)
        secret.append((name, case, {"generate": " ".join(command)}))
    items = [("sample",) + item for item in samples] + [("secret",) + item for item in secret]
    cases = []
    for full, (group, name, data, how) in zip(numbered([item[1] for item in items]), items):
        cases.append((group, full, data, answer(task, args, data), how))
    return cases


# What the input validator must refuse, in the 2025-09 package's
# data/invalid_input/ (name, input).
INVALID = {
    "lottery": [
        ("leading-zero", b"2 10 5\n07\n3\n"),
        ("plus-sign", b"2 +10 5\n7\n3\n"),
        ("n-too-large", b"100001 10 5\n7\n3\n"),
        ("n-zero", b"0 10 5\n"),
        ("negative-ticket", b"2 10 5\n7\n-3\n"),
        ("ticket-too-large", b"2 10 5\n7\n2147483648\n"),
        ("alpha-too-large", b"2 2147483648 5\n7\n3\n"),
        ("too-few-tickets", b"3 10 5\n7\n3\n"),
        ("too-many-tickets", b"2 10 5\n7\n3\n4\n"),
        ("two-blanks", b"2 10  5\n7\n3\n"),
        ("trailing-blank", b"2 10 5 \n7\n3\n"),
        ("no-final-line-end", b"2 10 5\n7\n3"),
        ("empty-line", b"2 10 5\n\n7\n3\n"),
        ("lone-cr", b"2 10 5\r7\r3\r"),
        ("crlf", b"2 10 5\r\n7\r\n3\r\n"),
        ("minus-zero", b"2 -0 5\n7\n3\n"),
        ("hex", b"2 0x10 5\n7\n3\n"),
    ],
    "game": [
        ("leading-zero", b"2\n01 0 0 1\n1 1 1 1\n"),
        ("plus-sign", b"+2\n1 0 0 1\n1 1 1 1\n"),
        ("key-9001", b"1\n9 0 0 1\n"),
        ("count-10", b"1\n0 10 0 0\n"),
        ("negative-count", b"1\n0 -1 0 0\n"),
        ("too-many-games", b"1000001\n1 0 0 1\n"),
        ("too-few-games", b"3\n1 0 0 1\n1 1 1 1\n"),
        ("too-many-lines", b"1\n1 0 0 1\n1 1 1 1\n"),
        ("three-counts", b"1\n1 0 0\n"),
        ("two-blanks", b"1\n1  0 0 1\n"),
        ("trailing-blank", b"1\n1 0 0 1 \n"),
        ("no-final-line-end", b"1\n1 0 0 1"),
        ("lone-cr", b"1\r1 0 0 1\r"),
        ("crlf", b"1\r\n1 0 0 1\r\n"),
        ("count-on-game-line", b"1 1 0 0 1\n"),
    ],
}


def invalid_cases(task, args):
    """data/invalid_input/: each case, checked to be refused by the validator."""
    argv = validator(task, args)
    cases = []
    for name, data in INVALID[task]:
        result = subprocess.run(argv, input=data, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode == 0:
            raise Failure("the invalid case %s is taken by %s --validate" % (name, argv[0]))
        cases.append((name, data))
    return cases


def program_folder(args, programs, run_script, dst):
    """A program folder of the kit: the programs, the shared build script (which
    copies each program to a file of the building user's own and makes that
    executable, so that it runs whoever owns the unpacked files and whatever
    modes they lost) and a run script."""
    os.makedirs(dst, exist_ok=True)
    for program in programs:
        path = getattr(args, program)
        dst_program = os.path.join(dst, program)
        if args.strip:
            # The debug information of the programs is of no use to a judge, and
            # would take a third of the package.
            run([args.strip, "--strip-debug", "-o", dst_program, path])
            os.chmod(dst_program, EXEC)
        else:
            copy_file(path, dst_program, EXEC)
    copy_file(os.path.join(args.scripts, "ticketjudge", "build"), os.path.join(dst, "build"), EXEC)
    copy_file(run_script, os.path.join(dst, "run"), EXEC)


def yaml_lines(value, indent=0):
    """The YAML of a small tree of dicts, lists and strings (every string quoted
    as JSON, which YAML reads as the same string)."""
    pad = " " * indent
    lines = []
    for key, item in value.items():
        if isinstance(item, dict):
            lines.append("%s%s:" % (pad, key))
            lines += yaml_lines(item, indent + 2)
        elif isinstance(item, list):
            lines.append("%s%s:" % (pad, key))
            for element in item:
                if isinstance(element, dict):
                    (name, body), = element.items()
                    if isinstance(body, dict):
                        lines.append("%s  - %s:" % (pad, json.dumps(name)))
                        lines += yaml_lines(body, indent + 6)
                    else:
                        lines.append("%s  - %s: %s" % (pad, json.dumps(name), json.dumps(body)))
                else:
                    lines.append("%s  - %s" % (pad, json.dumps(element)))
        else:
            lines.append("%s%s: %s" % (pad, key, json.dumps(item)))
    return lines


def generators(task, args, cases, invalid, dst, layout):
    """generators/: the generators file that BAPCtools runs to make data/ again,
    the generator as a program folder (which writes each case and its answer
    with the kit's programs), the hand-made cases with their answers."""
    generator = GENERATOR[task]
    program_folder(args, [generator, PROGRAM[task]], os.path.join(args.scripts, "generator", "run"),
                   os.path.join(dst, generator))
    # BAPCtools wants a solution for the answers that a generator does not
    # write (and adds one to the file otherwise); every case here has its
    # answer, so the accepted submission is named but not run.
    tree = {"solution": "/submissions/accepted/%s.cpp" % task, "data": {}}
    if task == "game" and layout == "2025":
        tree["test_group.yaml"] = GAME_TEST_GROUP
    for group in ("sample", "secret"):
        items = []
        for kind, name, data, ans, how in cases:
            if kind != group:
                continue
            base = name.split("-", 1)[1]
            if "copy" in how:
                write_file(os.path.join(dst, how["copy"] + ".in"), data)
                write_file(os.path.join(dst, how["copy"] + ".ans"), ans)
                items.append({base: {"copy": how["copy"]}})
            else:
                items.append({base: how["generate"]})
        tree["data"][group] = {"data": items}
    if invalid:
        # Copied from files, byte for byte: BAPCtools rewrites the line ends of
        # a case written out in the generators file.
        tree["data"]["invalid_input"] = {"data": {name: {"copy": "invalid/" + name} for name, _ in invalid}}
        for name, data in invalid:
            write_file(os.path.join(dst, "invalid", name + ".in"), data)
    head = ("# Made by the kit's build from problems/%s/cases/ and cases.txt: the generators\n"
            "# file of BAPCtools, which makes data/ again to the same bytes.\n" % task)
    lines = yaml_lines(tree)
    write_file(os.path.join(dst, "generators.yaml"), (head + "\n".join(lines) + "\n").encode())


def statement_files(task, args, info, cases, layout, work):
    """The statement files of a layout, {path inside the package: bytes}, as
    problems/statement.py makes them from the task's one statement source (the
    PDF ones with the limits and the samples)."""
    samples = [(data, ans) for group, _, data, ans, _ in cases if group == "sample"]
    try:
        return statement.files(os.path.join(args.problems, task), layout, work,
                               limits={"time_limit": info["time_limit"], "memory_mib": info["memory"]},
                               samples=samples)
    except statement.StatementError as e:
        raise Failure("the statement (%s): %s" % (layout, e))


def problem_yaml(task, info, layout):
    """problem.yaml with the keys of the layout's version of the format."""
    if layout == "legacy":
        # The legacy format has no time limit of its own: problemtools derives it
        # from the slowest accepted submission (time_multiplier) and DOMjudge
        # reads .timelimit.
        lines = [
            "name: %s" % info["title"],
            "uuid: %s" % info["uuid"],
            "source: contestkit",
            "license: permission",
            "rights_owner: contestkit",
        ]
        if task == "lottery":
            lines += ["validation: custom"]
        else:
            # GAME's answers are upper-case letters, compared as they are.
            lines += ["validator_flags: case_sensitive"]
        lines += [
            "limits:",
            "  time_multiplier: 5",
            "  time_safety_margin: 2",
            "  memory: %d" % info["memory"],
        ]
    else:
        lines = [
            "problem_format_version: 2025-09",
            "type: pass-fail",
            "name:",
            "  en: %s" % info["title"],
            "uuid: %s" % info["uuid"],
            "source: contestkit",
            "license: permission",
            "rights_owner: contestkit",
            "limits:",
            "  time_limit: %d" % info["time_limit"],
            "  memory: %d" % info["memory"],
        ]
    return ("\n".join(lines) + "\n").encode()


def kattis_package(task, args, info, cases, layout, dst, work):
    write_file(os.path.join(dst, "problem.yaml"), problem_yaml(task, info, layout))
    for path, data in sorted(statement_files(task, args, info, cases, "kattis-" + layout, work).items()):
        write_file(os.path.join(dst, path), data)
    for group, name, data, ans, _ in cases:
        write_file(os.path.join(dst, "data", group, name + ".in"), data)
        write_file(os.path.join(dst, "data", group, name + ".ans"), ans)
    invalid = []
    if layout == "legacy":
        write_file(os.path.join(dst, ".timelimit"), b"%d\n" % info["time_limit"])
    else:
        invalid = invalid_cases(task, args)
        for name, data in invalid:
            write_file(os.path.join(dst, "data", "invalid_input", name + ".in"), data)
        if task == "game":
            write_file(os.path.join(dst, "data", "test_group.yaml"), ("\n".join(yaml_lines(GAME_TEST_GROUP)) + "\n").encode())
    program_folder(args, [PROGRAM[task]], os.path.join(args.scripts, "input", "run"),
                   os.path.join(dst, "input_validators", task))
    if task == "lottery":
        if layout == "legacy":
            program_folder(args, ["ticketjudge"], os.path.join(args.scripts, "ticketjudge", "run"),
                           os.path.join(dst, "output_validators", "ticketjudge"))
        else:
            # The checker as one C++ source file, which the judges that read this
            # layout compile themselves.
            copy_file(args.single_source, os.path.join(dst, "output_validator", "ticketjudge.cpp"), DATA)
    generators(task, args, cases, invalid, os.path.join(dst, "generators"), layout)
    copy_tree(os.path.join(args.problems, task, "submissions"), os.path.join(dst, "submissions"))


def zip_package(src, extra, path):
    """The ZIP for DOMjudge: the files of src at its root, with the files of extra
    ({path: bytes}) in place of those of the same name, in sorted order, each
    dated 1980-01-01 with its Unix mode, nothing of the machine it was made on."""
    files = {}
    for root, dirs, names in os.walk(src):
        for name in names:
            full = os.path.join(root, name)
            files[os.path.relpath(full, src).replace(os.sep, "/")] = \
                (read_file(full), EXEC if os.access(full, os.X_OK) else DATA)
    for name, data in extra.items():
        files[name] = (data, DATA)
    with zipfile.ZipFile(path, "w") as z:
        for name in sorted(files):
            data, mode = files[name]
            entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            entry.create_system = 3  # Unix: external_attr holds the mode
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(entry, data, compresslevel=6)
    os.chmod(path, DATA)


def cms_task(task, args, info, cases, dst, work):
    """The CMS task folder: task.yaml, input/inputK.txt and output/outputK.txt
    (the samples first, as the public cases), the statement, and for LOTTERY the
    checker. task.yaml is typed as CMS's loader reads it: public_testcases is a
    string (an integer stops its loader), and primary_language names the
    statement's language (the loader takes Italian otherwise)."""
    for k, (group, name, data, ans, _) in enumerate(cases):
        write_file(os.path.join(dst, "input", "input%d.txt" % k), data)
        write_file(os.path.join(dst, "output", "output%d.txt" % k), ans)
    if task == "lottery":
        copy_file(args.cms_checker, os.path.join(dst, "check", "checker"), EXEC)
    for path, data in sorted(statement_files(task, args, info, cases, "cms", work).items()):
        write_file(os.path.join(dst, path), data)
    public = ",".join(str(k) for k, case in enumerate(cases) if case[0] == "sample")
    yaml = "\n".join([
        "name: %s" % json.dumps(info["name"]),
        "title: %s" % json.dumps(info["title"]),
        "time_limit: %.1f" % info["time_limit"],
        "memory_limit: %d" % info["memory"],
        "n_input: %d" % len(cases),
        "public_testcases: %s" % json.dumps(public),
        "infile: \"\"",
        "outfile: \"\"",
        "token_mode: disabled",
        "primary_language: en",
    ]) + "\n"
    write_file(os.path.join(dst, "task.yaml"), yaml.encode())


def size_of(path):
    if os.path.isfile(path):
        return os.path.getsize(path)
    return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(path) for name in names)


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
    parser.add_argument("--task", required=True, choices=sorted(PROGRAM))
    for option in ("problems", "out", "scripts", "ticketjudge", "cms_checker", "game", "casegen", "ticketgen",
                   "single_source"):
        parser.add_argument("--" + option.replace("_", "-"), dest=option, required=True)
    parser.add_argument("--strip")
    args = parser.parse_args()
    task = args.task
    os.makedirs(args.out, exist_ok=True)
    # Everything is made in a scratch folder beside the result and moved into
    # place at the end, so that a failed run leaves no half-written package.
    work = tempfile.mkdtemp(prefix=".%s-" % task, dir=args.out)
    try:
        info = read_task(os.path.join(args.problems, task, "task.json"))
        if info["name"] != task:
            raise Failure("%s: `name` is not %s" % (os.path.join(args.problems, task, "task.json"), task))
        cases = make_cases(task, args, info)
        staged = {
            "kattis-legacy/" + task: os.path.join(work, "legacy"),
            "kattis-2025/" + task: os.path.join(work, "2025"),
            "domjudge/%s.zip" % task: os.path.join(work, task + ".zip"),
            "cms/" + task: os.path.join(work, "cms"),
        }
        kattis_package(task, args, info, cases, "legacy", staged["kattis-legacy/" + task], work)
        kattis_package(task, args, info, cases, "2025", staged["kattis-2025/" + task], work)
        zip_package(staged["kattis-legacy/" + task], statement_files(task, args, info, cases, "domjudge", work),
                    staged["domjudge/%s.zip" % task])
        cms_task(task, args, info, cases, staged["cms/" + task], work)
        for name, path in staged.items():
            size = size_of(path)
            if size > PACKAGE_BOUND:
                raise Failure("the package %s takes %d bytes, more than the bound of %d (%d MiB)"
                              % (name, size, PACKAGE_BOUND, PACKAGE_BOUND // (1024 * 1024)))
        for name, path in staged.items():
            replace(path, os.path.join(args.out, name))
        # The 2023-07 layout of earlier builds is no longer made.
        old = os.path.join(args.out, "kattis-2023", task)
        if os.path.isdir(old):
            shutil.rmtree(old)
            if not os.listdir(os.path.dirname(old)):
                os.rmdir(os.path.dirname(old))
    except Failure as e:
        print("package.py: %s: %s" % (task, e), file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
