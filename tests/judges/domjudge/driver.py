#!/usr/bin/python3
"""Judges the jury submissions of an imported DOMjudge problem with DOMjudge's judgehost code.

Reads the JSON that import.php wrote (the problem as DOMjudge's ImportProblemService stored it),
serves its executables, the submissions' sources and the test cases from the stand-in domserver
(router.php, `php -S` on 127.0.0.1 as the judgehost user), and runs judge.php (judgedaemon.main.php)
as the judgehost user: for each submission its compile step (compile(): compile.sh runs DOMjudge's
default compile script of the language, sql/files/defaultdata/<lang>/, as the run user in the
chroot), then for each test case in rank order fetchExecutable (build_executable.sh as the run user
in a chroot) and runTestcase; it reads what the judgehost sent back.

As DOMjudge's lazy evaluation does, a submission's judging stops at its first result other than
`correct`, which is then its verdict (every result has the same priority by default). The verdict
must be one of those that DOMjudge expects from the submission's folder name (or its
@EXPECTED_RESULTS@ line). Prints one line per submission; exits 1 when any verdict differs, any
judging failed or the judgehost posted an internal error.

Usage: driver.py IMPORT.json   with DJ_HOME (the judgehost tree), DJ_SRC (the unpacked DOMjudge),
DJ_LIB (this folder), DJ_USER (the judgehost user), DJ_PORT (the stand-in domserver's port).
"""
import base64, hashlib, json, os, shutil, signal, subprocess, sys, time, urllib.request

DJ = os.environ['DJ_HOME']; SRC = os.environ['DJ_SRC']; LIB = os.environ['DJ_LIB']
USER = os.environ['DJ_USER']; PORT = int(os.environ['DJ_PORT'])
DATA = f'{DJ}/data'
b64 = lambda b: base64.b64encode(b).decode()
unb64 = base64.b64decode

# DOMjudge's default languages by file extension (sql/files/defaultdata/<id>/run).
LANGUAGES = {'.cpp': 'cpp', '.cc': 'cpp', '.cxx': 'cpp', '.c': 'c', '.py': 'py3'}
EXTENSIONS = {'cpp': ['cpp', 'cc', 'cxx', 'c++'], 'c': ['c'], 'py3': ['py']}  # DOMjudge's default languages


def dj_hash(files):  # judgedaemon.main.php fetchExecutableInternal / ImmutableExecutable::updateHash
    fs = sorted(files, key=lambda f: f['filename'])
    return hashlib.md5(''.join(hashlib.md5(unb64(f['content'])).hexdigest() + f['filename'] +
                               ('1' if f['is_executable'] else '') for f in fs).encode()).hexdigest()


def put(name, obj):
    path = f'{DATA}/{name}.json'
    with open(path, 'w') as f:
        json.dump(obj, f)
    os.chmod(path, 0o644)


def default_exec(name, executable):  # a default executable as DOMjudge's fixtures store it
    d = f'{SRC}/sql/files/defaultdata/{name}'
    return [dict(filename=n, content=b64(open(f'{d}/{n}', 'rb').read()), is_executable=n in executable)
            for n in sorted(os.listdir(d))]


def records():
    p = f'{DATA}/records.jsonl'
    return [json.loads(line) for line in open(p)] if os.path.exists(p) else []


def judge(case):
    cf = f'{DATA}/case.json'
    with open(cf, 'w') as f:
        json.dump(case, f)
    os.chmod(cf, 0o644)
    before = len(records())
    global current
    current = subprocess.Popen(['sudo', '-u', USER, 'env', 'PATH=/usr/local/bin:/usr/bin:/bin', f'DJ_HOME={DJ}',
                                f'DJ_SRC={SRC}', 'php', f'{LIB}/judge.php', cf],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=DJ)
    out, err = current.communicate()
    r = subprocess.CompletedProcess(current.args, current.returncode, out, err)
    current = None
    return r, records()[before:]


current = None  # the judge.php under way


def stopped(*_):
    # stopped from outside: the step under way is ended (sudo passes the signal on to php), and
    # the stand-in domserver with it on the way out
    if current is not None:
        current.terminate()
        current.wait()
    sys.exit(1)


def compile_submission(n, src_bytes, path, memlimit_kb):
    """Compiles a submission with the judgedaemon's compile step; returns (program, error)."""
    lang = LANGUAGES.get(os.path.splitext(path)[1])
    if lang is None:
        return None, f'no DOMjudge language for {path}'
    compile_files = default_exec(lang, {'build', 'run'})
    put(f'compile_{lang}', compile_files)
    submitid = f'c{n}'
    put(f'source_{submitid}', [dict(filename=os.path.basename(path), content=b64(src_bytes))])
    r, rec = judge(dict(only='compile', port=PORT, submitid=submitid, jobid=n, compile_id=lang,
                        compile_hash=dj_hash(compile_files), extensions=EXTENSIONS[lang], memory_limit=memlimit_kb))
    done = [x['post'] for x in rec if x['kind'] == 'update-judging']
    if r.returncode != 0 or not done:
        errors = [x['post'] for x in rec if x['kind'] == 'internal-error']
        return None, f'compile step failed (judge.php exit {r.returncode}): {errors} {(r.stdout + r.stderr)[-1500:]}'
    if done[-1].get('compile_success') != '1':
        return None, f'compile error: {done[-1].get("output_compile", "")[-1500:]}'
    return f'{DJ}/judgings/rchost/endpoint-rc/{submitid}/compile/compile/program', None


def wait_for_server():
    for _ in range(100):
        try:
            urllib.request.urlopen(f'http://127.0.0.1:{PORT}/api/config', timeout=1).read()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def main():
    imp = json.load(open(sys.argv[1]))
    prob = imp['problem']
    # DOMjudge's default configuration of these
    put('config', dict(script_timelimit=30, script_memory_limit=2097152, script_filesize_limit=2621440,
                       output_storage_limit=50000, timelimit_overshoot='1s|10%', diskspace_error=1048576))
    run_files = default_exec('run', {'build', 'run'})
    put('run_run', run_files)
    if 'compare' in imp:
        cid = imp['compare']['execid']
        cfiles = [{k: f[k] for k in ('filename', 'content', 'is_executable')} for f in imp['compare']['files']]
        if dj_hash(cfiles) != imp['compare']['hash']:
            sys.exit('the output validator\'s hash differs from the one DOMjudge stored at the import')
    else:  # no validator in the package: DOMjudge's default compare executable
        cid, cfiles = 'compare', default_exec('compare', {'build', 'run'})
    put(f'compare_{cid}', cfiles)
    tcs = []
    for i, t in enumerate(sorted(imp['testcases'], key=lambda t: t['rank']), 1):
        put(f'testcase_{i}', [dict(filename='input', content=t['input']), dict(filename='output', content=t['output'])])
        tcs.append((i, t['name'], t['md5_in'] + t['md5_out']))
    failures = 0
    subs = []
    for s in imp['submissions']:
        # ImportProblemService's rules for jury submissions: the folder's result, which an
        # @EXPECTED_RESULTS@ line may only narrow to it; sources up to sourcesize_limit (256 KiB).
        expected = [s['expected']]
        ann = (s.get('annotation') or {}).get('results')
        if ann and s['expected'] not in ann:
            print(f"FAIL {s['path']}: Annotated result '{', '.join(ann)}' does not match directory")
            failures += 1
            continue
        if len(unb64(s['source'])) > 256 * 1024:
            print(f"FAIL {s['path']}: larger than DOMjudge's source size limit of 256 KiB")
            failures += 1
            continue
        subs.append((s['path'], [e.upper() for e in expected], unb64(s['source'])))
    if not subs:
        print('FAIL no submissions in the package')
        return 1
    shutil.rmtree(f'{DJ}/judgings/rchost', ignore_errors=True)
    if os.path.exists(f'{DATA}/records.jsonl'):
        os.unlink(f'{DATA}/records.jsonl')
    log = open(f'{DJ}/log/server.log', 'a')
    srv = subprocess.Popen(['sudo', '-u', USER, 'env', f'DJ_DATA={DATA}', 'php', '-S', f'127.0.0.1:{PORT}',
                            f'{LIB}/router.php'], stdout=log, stderr=log, cwd=DATA)
    try:
        if not wait_for_server():
            print(f'FAIL the stand-in domserver did not answer on 127.0.0.1:{PORT}')
            return 1
        progs = []
        for n, (path, expected, source) in enumerate(subs, 1):
            prog, err = compile_submission(n, source, path, prob["memlimit_kb"])
            if err:
                print(f'FAIL {path}: {err}')
                failures += 1
            else:
                progs.append((path, expected, prog))
        print(f'  problem {prob["externalid"]}: timelimit {prob["timelimit"]} s, memlimit {prob["memlimit_kb"]} KB, '
              f'compare {cid} {prob["special_compare_args"]!r}, {len(tcs)} test cases')
        jobid = 0
        for path, expected, prog in progs:
            verdict, where, note = 'CORRECT', None, ''
            t0 = time.time()
            for tid, name, h in tcs:
                jobid += 1
                r, rec = judge(dict(port=PORT, compare_id=cid, compare_hash=dj_hash(cfiles),
                                    run_hash=dj_hash(run_files), submitid=f's{jobid}', jobid=jobid,
                                    testcase_id=str(tid), testcase_hash=h, program=prog,
                                    compare_args=prob['special_compare_args'], time_limit=prob['timelimit'],
                                    memory_limit=prob['memlimit_kb'], output_limit=8192))
                res = None
                for x in rec:
                    p = x['post']
                    if x['kind'] == 'judging-run':
                        res = p.get('runresult')
                        if res != 'correct':
                            note = (p.get('output_diff') or p.get('team_message') or '').strip()[:300]
                    elif x['kind'] == 'internal-error':
                        res = 'INTERNAL-ERROR'
                        note = f'{p.get("description")!r} {p.get("judgehostlog", "")[-400:]!r}'
                if res is None:
                    res = 'JUDGING-FAILED'
                    note = f'judge.php exit {r.returncode}: {(r.stdout + r.stderr)[-1500:]}'
                if res != 'correct':
                    verdict, where = res.upper(), name
                    break
            ok = verdict in expected
            failures += not ok
            print(f'{"ok  " if ok else "FAIL"} {path}: {verdict}' + (f' at {where}' if where else '') +
                  f' (expected {"/".join(expected)}; {time.time() - t0:.1f} s)')
            if not ok and note:
                print('       ' + note.replace('\n', '\n       '))
    finally:
        srv.terminate()  # sudo passes the signal on to php
        srv.wait()
    return 1 if failures else 0


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, stopped)
    sys.exit(main())
