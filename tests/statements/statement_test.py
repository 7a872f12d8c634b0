#!/usr/bin/env python3
"""statement_test.py PROBLEMS_DIR: files() of problems/statement.py gives each
task a statement for every package layout, where each judge looks for it,
and the same bytes when it renders again elsewhere; a broken source or
missing input is refused with a message, never shipped half made."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROBLEMS = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
sys.path.insert(0, PROBLEMS or ".")
sys.dont_write_bytecode = True  # nothing written into the source tree
import statement  # noqa: E402

TASKS = ("lottery", "game")
LIMITS = {"time_limit": 2, "memory_mib": 256}
# Samples as the packages give them, and one with every character that means
# something to TeX, a tab and a line without its line end.
SAMPLES = {
    "lottery": [(b"6 10 5\n5\n3\n5\n3\n7\n7\n", b"50 2\n2 4\n"),
                (b"3 -2147483648 0\n\t7\n8\n", b"-6442450944 1\n2 \\ { } $ & # % _ ^ ~ -- <> ' ` \"")],
    "game": [(b"2\n1 0 0 1\n2 0 0 2\n", b"A\nB\n"),
             # too wide for half the page: input and output one under the other
             (b"1\n" + b"0 0 0 0 " * 5 + b"\n", b"B\n")],
}
WHERE = {
    "kattis-legacy": "problem_statement/problem.en.tex",
    "kattis-2025": "statement/problem.en.tex",
    "kattis-2023": "statement/problem.en.md",
    "domjudge": "problem_statement/problem.pdf",
    "cms": "statement/statement.pdf",
}


def render_all(problems, work):
    """{(task, layout): files()} for every task and layout, rendered afresh."""
    statement._made.clear()
    return {(task, layout): statement.files(os.path.join(problems, task), layout, work, limits=LIMITS,
                                            samples=SAMPLES[task])
            for task in TASKS for layout in statement.LAYOUTS}


class Statements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.first = render_all(PROBLEMS, os.path.join(cls.tmp, "work-1"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_every_task_and_layout(self):
        for (task, layout), got in self.first.items():
            with self.subTest(task=task, layout=layout):
                self.assertEqual(list(got), [WHERE[layout]])
                data = got[WHERE[layout]]
                title = statement.title(os.path.join(PROBLEMS, task))
                if layout == "kattis-2023":
                    # Markdown: the body alone (problemtools takes the title
                    # from problem.yaml), its sections unnumbered.
                    text = data.decode("utf-8")
                    self.assertNotIn("---", text.split("\n")[0])
                    self.assertIn("# Input {-}", text)
                    self.assertIn("# Output {-}", text)
                elif layout.startswith("kattis"):
                    text = data.decode("utf-8")
                    self.assertTrue(text.startswith("\\problemname{%s}\n" % title), text[:40])
                    self.assertIn("\\section*{Input}", text)
                    self.assertNotIn("addcontentsline", text)
                else:
                    self.assertTrue(data.startswith(b"%PDF-"))
                    for word in (b"/CreationDate (D:19800101000000Z)", b"/Title (%s)" % title.encode()):
                        self.assertIn(word, data)
                    self.assertNotIn(self.tmp.encode(), data)
        # One PDF for DOMjudge and CMS.
        for task in TASKS:
            self.assertEqual(self.first[(task, "domjudge")][WHERE["domjudge"]],
                             self.first[(task, "cms")][WHERE["cms"]])

    def test_same_bytes_from_another_tree_and_folder(self):
        # The sources copied to a folder of another name and depth, rendered
        # with another scratch folder, give the same bytes.
        tree = os.path.join(self.tmp, "a", "longer", "path", "problems")
        for task in TASKS:
            shutil.copytree(os.path.join(PROBLEMS, task, "statement"), os.path.join(tree, task, "statement"))
        second = render_all(tree, os.path.join(self.tmp, "work-2"))
        self.assertEqual(second, self.first)
        # and the scratch folders are left empty.
        for work in ("work-1", "work-2"):
            self.assertEqual(os.listdir(os.path.join(self.tmp, work)), [])

    def test_a_user_without_a_home_folder(self):
        # A build user whose home folder cannot be written (or does not
        # exist) still gets the PDF, the same bytes: lualatex's font cache
        # goes into the render's own folder.
        if os.getuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv to run as nobody")
        import pwd
        nobody = pwd.getpwnam("nobody")
        tree = os.path.join(self.tmp, "as-nobody")
        shutil.copytree(os.path.join(PROBLEMS, "game", "statement"), os.path.join(tree, "game", "statement"))
        shutil.copy(os.path.join(PROBLEMS, "statement.py"), tree)
        for root, dirs, names in os.walk(self.tmp):
            for name in dirs + names + ["."]:
                os.chmod(os.path.join(root, name), 0o777 if name in dirs + ["."] else 0o666)
        script = ("import sys; sys.path.insert(0, %r); import statement; sys.stdout.buffer.write(statement.files("
                  "%r, 'cms', %r, limits=%r, samples=%r)['statement/statement.pdf'])"
                  % (tree, os.path.join(tree, "game"), os.path.join(tree, "work"), LIMITS, SAMPLES["game"]))
        result = subprocess.run(["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                                 "--clear-groups", sys.executable, "-c", script],
                                env=dict(os.environ, HOME="/nonexistent"), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.assertEqual(result.stdout, self.first[("game", "cms")][WHERE["cms"]])

    def test_refused(self):
        broken = os.path.join(self.tmp, "broken")
        os.makedirs(os.path.join(broken, "statement"))
        with open(os.path.join(broken, "statement", "statement.en.md"), "w") as f:
            f.write("No title block.\n")
        task = os.path.join(PROBLEMS, "game")
        long_sample = [(b"%d\n" % 60 + b"1 0 0 1\n" * 60, b"A\n" * 60)]
        cases = [
            ("no title", dict(task_dir=broken, layout="kattis-legacy"), "title"),
            ("no source", dict(task_dir=os.path.join(self.tmp, "none"), layout="kattis-legacy"), "statement.en.md"),
            ("unknown layout", dict(task_dir=task, layout="kattis-2024"), "unknown layout"),
            ("PDF without limits", dict(task_dir=task, layout="cms", samples=SAMPLES["game"]), "limits"),
            ("PDF without samples", dict(task_dir=task, layout="domjudge", limits=LIMITS), "samples"),
            ("bad limits", dict(task_dir=task, layout="cms", limits={"time": 2}, samples=[]), "time_limit"),
            ("sample longer than a page", dict(task_dir=task, layout="cms", limits=LIMITS, samples=long_sample),
             "sample 1: 121 lines"),
            ("sample wider than a page", dict(task_dir=task, layout="cms", limits=LIMITS,
                                              samples=SAMPLES["game"] + [(b"1\n" + b"9" * 77 + b"\n", b"A\n")]),
             "sample 3: a line of 77 characters"),
            ("a character the font lacks", dict(task_dir=task, layout="cms", limits=LIMITS,
                                                samples=[("\u2713\n".encode(), b"A\n")]),
             "Missing character"),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                with self.assertRaises(statement.StatementError) as caught:
                    statement.files(work_dir=os.path.join(self.tmp, "work-3"), **arguments)
                self.assertIn(message, str(caught.exception))

    def test_samples_from_a_folder(self):
        # A folder of NAME.in and NAME.ans gives the samples in the order of
        # their names, as the judges show them; an input without its answer
        # is no sample.
        folder = os.path.join(self.tmp, "sample")
        os.makedirs(folder)
        for name, data in (("2.in", b"1\n"), ("2.ans", b"A\n"), ("1.in", b"0\n"), ("1.ans", b""), ("3.in", b"")):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        self.assertEqual(statement._read_samples(folder), [(b"0\n", b""), (b"1\n", b"A\n")])


if __name__ == "__main__":
    if PROBLEMS is None:
        print("usage: statement_test.py PROBLEMS_DIR", file=sys.stderr)
        sys.exit(2)
    lacking = statement.missing()
    if lacking is not None:
        print("SKIP: the statements cannot be rendered here: %s" % lacking)
        sys.exit(77)
    unittest.main(verbosity=1)
