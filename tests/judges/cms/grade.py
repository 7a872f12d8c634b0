"""Submits every submission of the CMS tasks through CMS's own submission path and checks the scores.

Run with the python of CMS's virtual environment (CMS_CONFIG naming its configuration), while
EvaluationService, ScoringService and the Workers run. Each argument is TASK:FOLDER, FOLDER holding
submissions/<verdict>/<file>. Every file is added with cmscontrib.AddSubmission.add_submission
(what cmsAddSubmission does: stored in the database, EvaluationService told; here over one open
connection, see main), as user `kit` of contest 1, its language as CMS infers it from the file's
extension among the contest's languages. Then it waits until CMS has scored every one, and checks
each against its folder:
  accepted               compiled, and the task's maximum score;
  wrong_answer           below the maximum, and some case judged wrong by the checker;
  time_limit_exceeded    below the maximum, and some case out of time;
  run_time_error         below the maximum, and some case that crashed or exited non-zero.
Also checks that each task has one statement, in English. Prints one line per task and per
submission; exit status 1 when any differs or CMS did not score all in time.

Usage: grade.py TIMEOUT_SECONDS TASK:FOLDER...
"""
import os
import sys
import time

import gevent

from cms import ServiceCoord
from cms.db import SessionGen, Submission, Task
from cms.io import RemoteServiceClient
import cmscontrib.AddSubmission
from cmscontrib.AddSubmission import add_submission

# The first line of an evaluation's text (cms/grading/steps/evaluation.py) for each way a case fails.
TIMED_OUT = {"Execution timed out", "Execution timed out (wall clock limit exceeded)"}
CRASHED = {"Execution killed by signal", "Execution failed because the return code was nonzero",
           "Memory limit exceeded"}
VERDICTS = ("accepted", "wrong_answer", "time_limit_exceeded", "run_time_error")


def failure_kind(text):
    first = text[0] if text else ""
    return ("time_limit_exceeded" if first in TIMED_OUT else
            "run_time_error" if first in CRASHED else "wrong_answer")


def main():
    timeout = float(sys.argv[1])
    # add_submission tells EvaluationService of each new submission over a connection it closes at
    # once; on a busy machine ES may drop the request with the connection, and find the submission
    # only at its next sweep for missed work, minutes later. The same RPC goes here over one
    # connection kept open until every submission is scored.
    es = RemoteServiceClient(ServiceCoord("EvaluationService", 0))
    es.connect()
    if not es.wait_for_connection(timeout=30):
        print("FAIL cannot connect to EvaluationService")
        return 1
    cmscontrib.AddSubmission.maybe_send_notification = lambda submission_id: \
        es.new_submission(submission_id=submission_id)
    wanted = {}  # submission id -> (task, relative path, verdict)
    failures = 0
    # The statement teams see: the kit's tasks are written in English, filed under "en" (the loader
    # files a PDF as Italian unless task.yaml names another primary_language).
    with SessionGen() as session:
        for task in session.query(Task).order_by(Task.name):
            languages = sorted(task.statements)
            if languages != ["en"]:
                print(f"FAIL {task.name}: statements {languages or 'none'}; one in English (en) expected")
                failures += 1
            else:
                print(f"ok   {task.name}: its statement in English (en)")
    for arg in sys.argv[2:]:
        task, folder = arg.split(":", 1)
        subs = os.path.join(folder, "submissions")
        for verdict in sorted(os.listdir(subs)):
            for name in sorted(os.listdir(os.path.join(subs, verdict))):
                path = os.path.join(subs, verdict, name)
                rel = f"{task}/submissions/{verdict}/{name}"
                if verdict not in VERDICTS:
                    print(f"FAIL {rel}: no CMS score is expected of a folder named {verdict}")
                    failures += 1
                    continue
                before = time.time()
                if not add_submission(1, "kit", task, before, {f"{task}.%l": path}, None):
                    print(f"FAIL {rel}: cmsAddSubmission refused it")
                    failures += 1
                    continue
                with SessionGen() as session:
                    sid = session.query(Submission.id).order_by(Submission.id.desc()).first()[0]
                wanted[sid] = (task, rel, verdict)
    if not wanted:
        print("FAIL no submission was added")
        return 1

    start = time.time()
    pending = set(wanted)
    while pending and time.time() - start < timeout:
        gevent.sleep(0.5)
        with SessionGen() as session:
            for sid in list(pending):
                result = session.query(Submission).get(sid).get_result()
                if result is not None and (result.scored() or result.compilation_failed()):
                    pending.discard(sid)
    es.disconnect()
    print(f"  CMS scored {len(wanted) - len(pending)} of {len(wanted)} submissions in {time.time() - start:.1f} s")

    with SessionGen() as session:
        for sid in sorted(wanted):
            task, rel, verdict = wanted[sid]
            sub = session.query(Submission).get(sid)
            result = sub.get_result()
            if sid in pending:
                print(f"FAIL {rel}: not scored after {timeout:.0f} s")
                failures += 1
                continue
            if result.compilation_failed():
                print(f"FAIL {rel}: compilation failed: {result.compilation_text}")
                failures += 1
                continue
            top = result.dataset.score_type_object.max_scores()[0]
            bad = sorted(((e.codename, failure_kind(e.text), e.text) for e in result.evaluations
                          if float(e.outcome) < 1.0), key=lambda b: b[0])
            kinds = {b[1] for b in bad}
            if verdict == "accepted":
                ok = result.score == top
            else:
                ok = result.score < top and verdict in kinds
            failures += not ok
            shown = f"; first failing case {bad[0][0]}: {' '.join(map(str, bad[0][2]))}" if bad else ""
            print(f"{'ok  ' if ok else 'FAIL'} {rel}: score {result.score:g} of {top:g}"
                  f" ({len(bad)} of {len(result.evaluations)} cases failed{shown})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
