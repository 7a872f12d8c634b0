#!/usr/bin/env python3
"""The statement of a task, made for each kind of problem package.

Each task has one statement source, problems/<task>/statement/statement.en.md:
pandoc Markdown with TeX math, its title in a metadata block at the top
(`title: ...` between two `---` lines), its sections as level-1 headings. From
it, files() makes what each judge reads:

    kattis-legacy  problem_statement/problem.en.tex  LaTeX, for problemtools' problem2pdf
    kattis-2025    statement/problem.en.tex          the same LaTeX (BAPCtools reads LaTeX only)
    kattis-2023    statement/problem.en.md           the Markdown (problemtools renders it
                                                      with pandoc into HTML and PDF)
    domjudge       problem_statement/problem.pdf     the PDF that DOMjudge shows teams
    cms            statement/statement.pdf           the same PDF, for CMS

The Kattis tools add the title (\\problemname, or problem.yaml's name), the
time limit and the samples themselves, so those statements hold the text
alone. The PDF is complete: title, time and memory limits, text and samples.
It is made by pandoc (Markdown to LaTeX) and lualatex, the same engine as
problemtools uses, with a fixed date and nothing of the machine or the
folders in it, so that two builds give the same bytes.

    missing()                           None, or which Debian packages to install
    files(task_dir, layout, work_dir, limits=None, samples=None)
                                        {path inside the package: bytes}
    title(task_dir)                     the title of the statement
"""

import functools
import hashlib
import os
import re
import shutil
import subprocess
import tempfile

LANGUAGE = "en"
LAYOUTS = ("kattis-legacy", "kattis-2025", "kattis-2023", "domjudge", "cms")

# The Debian packages that make the statements, and what of each is looked
# for: pandoc; lualatex and the LaTeX kernel (texlive-latex-base) with
# luaotfload and the Latin Modern OpenType fonts (texlive-luatex, which pulls
# in lmodern). Nothing else of TeX Live is used.
PACKAGES = ("pandoc", "texlive-luatex", "texlive-latex-base")
TEX_FILES = {
    "texlive-latex-base": ("article.cls", "amsmath.sty"),
    "texlive-luatex": ("luaotfload-main.lua", "lmroman10-regular.otf", "lmmono10-regular.otf"),
}

# The date written into the PDF: the one the packages' ZIPs carry.
EPOCH = 315532800  # 1980-01-01 00:00:00 UTC

# What a page of the PDF shows of a sample, in lines, and in characters of a
# line: side by side, input and output each get half the width of the text;
# wider, each gets the whole width, one under the other. A sample table does
# not break across pages, and its lines are not wrapped: a sample that does
# not fit is refused, naming it.
MAX_SAMPLE_LINES = 40
SIDE_BY_SIDE_COLUMNS = 37
FULL_WIDTH_COLUMNS = 76


class StatementError(Exception):
    """A statement that cannot be made: a broken source or a failed render."""


def missing():
    """None when every tool the statements need is there, else a short text
    naming the Debian packages to install."""
    lacking = []
    if shutil.which("pandoc") is None:
        lacking.append("pandoc")
    if shutil.which("lualatex") is None or shutil.which("kpsewhich") is None:
        lacking += ["texlive-luatex", "texlive-latex-base"]
    else:
        for package, names in TEX_FILES.items():
            found = subprocess.run(["kpsewhich"] + list(names), stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL).stdout.decode(errors="replace").split("\n")
            if len([line for line in found if line.strip()]) < len(names):
                lacking.append(package)
    if not lacking:
        return None
    return "install the Debian package%s %s (apt-get install --no-install-recommends)" % (
        "s" if len(lacking) > 1 else "", " ".join(lacking))


def read_source(task_dir):
    """(title, Markdown body) of the task's statement source."""
    path = os.path.join(task_dir, "statement", "statement.%s.md" % LANGUAGE)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise StatementError("%s: %s" % (path, e))
    match = re.match(r"---\n(.*?)\n---\n", text, re.S)
    title = None
    if match:
        for line in match.group(1).split("\n"):
            key, _, value = line.partition(":")
            if key.strip() == "title":
                title = value.strip().strip("\"'")
        text = text[match.end():]
    if not title:
        raise StatementError("%s: no `title:` in the metadata block at its top" % path)
    return title, text.lstrip("\n")


def title(task_dir):
    """The title of the task's statement (what problem.yaml's name must say)."""
    return read_source(task_dir)[0]


def _run(argv, **options):
    """Runs a tool; a tool that is not there is a StatementError naming its package."""
    try:
        return subprocess.run(argv, **options)
    except OSError as e:
        raise StatementError("%s: %s; %s" % (argv[0], e.strerror, missing() or "its Debian package is missing"))


@functools.lru_cache(maxsize=None)
def _pandoc_latex(body):
    """The Markdown body as a LaTeX fragment. Headings have no identifiers (no
    hyperref needed) and are unnumbered: the sections of a statement are
    Input and Output, not 1 and 2. Each layout of a task asks for the same
    body, so pandoc runs once for it."""
    result = _run(["pandoc", "--from", "markdown-auto_identifiers", "--to", "latex", "--wrap=preserve"],
                  input=body.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise StatementError("pandoc: %s" % result.stderr.decode(errors="replace").strip())
    tex = result.stdout.decode("utf-8")
    tex = re.sub(r"^\\(section|subsection)\{", r"\\\1*{", tex, flags=re.M)
    tex = re.sub(r"^\\addcontentsline\{toc\}.*\n", "", tex, flags=re.M)
    return tex


def _unnumbered(markdown):
    """The Markdown with `{-}` after each heading that has no attributes yet
    (lines in fenced code blocks are left alone)."""
    out, fence = [], None
    for line in markdown.split("\n"):
        opening = re.match(r"(```+|~~~+)", line)
        if fence is None and opening:
            fence = opening.group(1)
        elif fence is not None and line.startswith(fence):
            fence = None
        elif fence is None and re.match(r"#+ ", line) and not line.rstrip().endswith("}"):
            line = line.rstrip() + " {-}"
        out.append(line)
    return "\n".join(out)


def _tex_text(text):
    """Plain text for LaTeX: every character that means something to TeX escaped."""
    special = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&", "#": r"\#",
               "%": r"\%", "_": r"\_", "^": r"\^{}", "~": r"\~{}"}
    return "".join(special.get(c, c) for c in text)


def _sample_lines(data):
    """The lines of a sample file, without their line ends, tabs expanded."""
    text = data.decode("utf-8", errors="replace").replace("\r\n", "\n").replace("\r", "\n")
    if text.endswith("\n"):
        text = text[:-1]
    return [line.expandtabs(8) for line in text.split("\n")]


def _tex_verbatim(lines):
    """Lines of a sample as LaTeX, character for character in a monospaced
    font: blanks kept (one `\\ ` each), no ligature (`--` stays two hyphens),
    every line end a `\\newline`."""
    out_lines = []
    for line in lines:
        out = []
        for c in line:
            if c == " ":
                out.append("\\ ")
            elif c in "\\{}$&#%_^~-<>'`\"":
                out.append("\\char%d{}" % ord(c))
            else:
                out.append(c)
        # \mbox{} keeps the blanks at the start of a line, which TeX would
        # drop after the line break, and gives an empty line its height.
        out_lines.append("\\mbox{}" + "".join(out) if not out or out[0] == "\\ " else "".join(out))
    return "\\newline\n".join(out_lines)


def _sample_table(number, lines_in, lines_ans):
    """The LaTeX of sample `number`: input and output side by side when both
    fit half the width, else one under the other."""
    widest = max(len(line) for line in lines_in + lines_ans)
    cell = r"\ttfamily\raggedright "
    if widest <= SIDE_BY_SIDE_COLUMNS and max(len(lines_in), len(lines_ans)) <= MAX_SAMPLE_LINES:
        column = r"p{\dimexpr 0.5\textwidth-2\tabcolsep-1pt\relax}"
        return [
            r"\par\vspace{0.8em}\noindent",
            r"\begin{tabular}{|%s|%s|}" % (column, column),
            r"\multicolumn{1}{l}{\sffamily\bfseries Sample input %d} &"
            r" \multicolumn{1}{l}{\sffamily\bfseries Sample output %d}\\" % (number, number),
            r"\hline",
            cell + _tex_verbatim(lines_in) + r" &",
            cell + _tex_verbatim(lines_ans) + r"\tabularnewline",
            r"\hline",
            r"\end{tabular}",
            "",
        ]
    if widest > FULL_WIDTH_COLUMNS:
        raise StatementError("sample %d: a line of %d characters, wider than a page shows (%d)"
                             % (number, widest, FULL_WIDTH_COLUMNS))
    if len(lines_in) + len(lines_ans) > MAX_SAMPLE_LINES:
        raise StatementError("sample %d: %d lines, more than a page shows (%d)"
                             % (number, len(lines_in) + len(lines_ans), MAX_SAMPLE_LINES))
    out = []
    for kind, lines in (("input", lines_in), ("output", lines_ans)):
        out += [
            r"\par\vspace{%s}\noindent" % ("0.8em" if kind == "input" else "0.4em"),
            r"\begin{tabular}{|p{\dimexpr\textwidth-2\tabcolsep-2pt\relax}|}",
            r"\multicolumn{1}{l}{\sffamily\bfseries Sample %s %d}\\" % (kind, number),
            r"\hline",
            cell + _tex_verbatim(lines) + r"\tabularnewline",
            r"\hline",
            r"\end{tabular}",
            "",
        ]
    return out


def _read_samples(samples):
    """The samples as a list of (input bytes, answer bytes): given as such a
    list, or as a folder holding NAME.in and NAME.ans (in the order of the
    names, as the judges show them)."""
    if samples is None:
        raise StatementError("the PDF statement needs the samples (samples=[(input, answer), ...] or a folder)")
    if isinstance(samples, (str, os.PathLike)):
        folder = os.fspath(samples)
        pairs = []
        for name in sorted(os.listdir(folder)):
            if name.endswith(".in") and os.path.isfile(os.path.join(folder, name[:-3] + ".ans")):
                with open(os.path.join(folder, name), "rb") as f, \
                        open(os.path.join(folder, name[:-3] + ".ans"), "rb") as g:
                    pairs.append((f.read(), g.read()))
        return pairs
    return [(bytes(i), bytes(a)) for i, a in samples]


def _limits(limits):
    """The time limit (seconds) and memory limit (MiB) the PDF states."""
    if limits is None:
        raise StatementError("the PDF statement needs the limits (limits={'time_limit': S, 'memory_mib': M})")
    try:
        return float(limits["time_limit"]), int(limits["memory_mib"])
    except (KeyError, TypeError, ValueError) as e:
        raise StatementError("limits: expected time_limit (seconds) and memory_mib, got %r (%s)" % (limits, e))


def _seconds(value):
    number = ("%g" % value)
    return "%s second%s" % (number, "" if value == 1 else "s")


def _pdf_source(name, body, time_limit, memory_mib, samples):
    """The whole LaTeX document of the PDF statement."""
    out = [
        r"\documentclass[11pt,a4paper]{article}",
        r"\usepackage{amsmath}",
        # Nothing of the machine, the folders or the time in the PDF: no
        # banner, file name or ID; the dates come from SOURCE_DATE_EPOCH.
        r"\pdfvariable suppressoptionalinfo \numexpr 1+2+4+8+512\relax",
        r"\pdfextension info {/Title (%s)}" % re.sub(r"([()\\])", r"\\\1", name),
        # A4 with margins of 2.5 cm, without the geometry package.
        r"\setlength{\textwidth}{16cm}",
        r"\setlength{\oddsidemargin}{\dimexpr 2.5cm-1in\relax}",
        r"\setlength{\evensidemargin}{\oddsidemargin}",
        r"\setlength{\topmargin}{\dimexpr 2cm-1in\relax}",
        r"\setlength{\headheight}{0pt}",
        r"\setlength{\headsep}{0pt}",
        r"\setlength{\textheight}{24.5cm}",
        r"\setlength{\parindent}{0pt}",
        r"\setlength{\parskip}{0.6em plus 0.2em}",
        r"\providecommand{\tightlist}{\setlength{\itemsep}{0pt}\setlength{\parskip}{0pt}}",
        r"\makeatletter",
        r"\renewcommand\section{\@startsection{section}{1}{\z@}{-3ex plus -1ex}{1ex}"
        r"{\normalfont\large\sffamily\bfseries}}",
        r"\makeatother",
        r"\pagestyle{plain}",
        r"\begin{document}",
        r"\begin{center}",
        r"{\LARGE\sffamily\bfseries %s}\\[2mm]" % _tex_text(name),
        r"{\sffamily Time limit: %s\qquad Memory limit: %d MiB}" % (_seconds(time_limit), memory_mib),
        r"\end{center}",
        "",
        body.rstrip("\n"),
        "",
    ]
    for number, (data_in, data_ans) in enumerate(samples, 1):
        out += _sample_table(number, _sample_lines(data_in), _sample_lines(data_ans))
    out.append(r"\end{document}")
    return "\n".join(out) + "\n"


def _lualatex(source, work_dir):
    """The PDF of a LaTeX document, made in a folder of its own under work_dir."""
    os.makedirs(work_dir, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="statement-", dir=work_dir)
    try:
        with open(os.path.join(folder, "statement.tex"), "w", encoding="utf-8") as f:
            f.write(source)
        # luaotfload keeps its font cache in TEXMFVAR (in the home folder) when
        # it cannot write the system's: here a folder of the render's own, so
        # that a build writes nothing outside work_dir and also runs for a user
        # without a writable home folder. It only ever holds fonts already
        # found, so the PDF is the same with it or without it.
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH), FORCE_SOURCE_DATE="1", TZ="UTC",
                   TEXMFVAR=os.path.join(folder, "texmf-var"))
        result = _run(["lualatex", "--interaction=nonstopmode", "--halt-on-error", "--no-shell-escape",
                       "statement.tex"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        log = ""
        if os.path.exists(os.path.join(folder, "statement.log")):
            with open(os.path.join(folder, "statement.log"), encoding="utf-8", errors="replace") as f:
                log = f.read()
        if result.returncode != 0 or not os.path.exists(os.path.join(folder, "statement.pdf")):
            errors = [line for line in log.split("\n") if line.startswith("!")] or \
                result.stdout.decode(errors="replace").strip().split("\n")[-3:]
            raise StatementError("lualatex: %s" % " / ".join(errors))
        # A statement that does not fit its lines or pages, or holds a character
        # that its font lacks, is refused, not shipped.
        bad = [line for line in log.split("\n")
               if re.match(r"Overfull \\[hv]box|LaTeX Warning|Missing character", line)]
        if bad:
            raise StatementError("lualatex: %s" % " / ".join(bad))
        with open(os.path.join(folder, "statement.pdf"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# The PDF of each document already made in this run: package.py asks for it
# once for DOMjudge and once for CMS.
_made = {}


def _pdf(name, body, limits, samples, work_dir):
    time_limit, memory_mib = _limits(limits)
    source = _pdf_source(name, _pandoc_latex(body), time_limit, memory_mib, _read_samples(samples))
    key = hashlib.sha256(source.encode("utf-8")).hexdigest()
    if key not in _made:
        _made[key] = _lualatex(source, work_dir)
    return _made[key]


def files(task_dir, layout, work_dir, limits=None, samples=None):
    """The statement files of one package of the task in task_dir (a folder
    problems/<task>), as {path inside the package: bytes}.

    layout: one of LAYOUTS. work_dir: a folder for scratch files (a folder of
    its own is made in it and removed again). The PDF layouts (domjudge, cms)
    also need limits, {"time_limit": seconds, "memory_mib": MiB}, and samples,
    a list of (input bytes, answer bytes) or a folder of NAME.in and NAME.ans;
    the Kattis layouts take them from the package itself.
    """
    name, body = read_source(task_dir)
    if layout in ("kattis-legacy", "kattis-2025"):
        tex = "\\problemname{%s}\n\n" % _tex_text(name) + _pandoc_latex(body)
        folder = "problem_statement" if layout == "kattis-legacy" else "statement"
        return {"%s/problem.%s.tex" % (folder, LANGUAGE): tex.encode("utf-8")}
    if layout == "kattis-2023":
        # problemtools numbers the sections of a Markdown statement unless told
        # not to: every heading gets the class `unnumbered` ({-}).
        return {"statement/problem.%s.md" % LANGUAGE: _unnumbered(body).encode("utf-8")}
    if layout in ("domjudge", "cms"):
        pdf = _pdf(name, body, limits, samples, work_dir)
        return {"problem_statement/problem.pdf" if layout == "domjudge" else "statement/statement.pdf": pdf}
    raise StatementError("unknown layout %r (expected one of %s)" % (layout, ", ".join(LAYOUTS)))
