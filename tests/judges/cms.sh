#!/bin/bash
# A whole CMS on the kit's CMS task folders ($KIT_PACKAGES/cms/<task>/), everything in $KIT_WORK:
#  - CMS and SQLAlchemy 1.3 from the archives into a virtual environment (no network), isolate 1.10
#    built with a configuration of its own (boxes in $KIT_WORK, control groups under a parent of this
#    run's own), a PostgreSQL of its own on a free port of 127.0.0.1 (run as the postgres user);
#  - cmsInitDB, cmsImportContest, cmsImportTask for each task with its statement (a writable copy: the
#    loader writes .itime into the folder), a user and its participation;
#  - LogService, EvaluationService, ScoringService and 4 Workers; every submission of every task
#    added as cmsAddSubmission does and graded by the Workers in isolate (cms/grade.py): each must
#    get the score its folder names;
#  - no WARNING, ERROR or CRITICAL line in the import's output or in any service's log.
# Every service is stopped by its PID, PostgreSQL by pg_ctl and the control groups removed on exit,
# whatever the outcome.
# isolate 1.10 needs cgroup v1 with the memory and cpuacct controllers (/sys/fs/cgroup/memory and
# /sys/fs/cgroup/cpuacct), and root.
# Environment: KIT_JUDGES, KIT_PACKAGES, KIT_WORK (see tests/judges/run.sh). Exit: 0 passed, 1 failed,
# 77 cannot run here (not root, no cgroup memory controller), 78 skipped for another reason.
set -u
DEPS="build-essential pkg-config libcap-dev postgresql python3-venv python3-wheel python3-psycopg2
python3-gevent python3-tornado python3-jinja2 python3-babel python3-yaml python3-psutil python3-requests
python3-werkzeug python3-bcrypt python3-pycryptodome python3-chardet python3-xdg python3-prometheus-client
python3-netifaces python3-markdown-it"
if [ "${1-}" = --deps ]; then echo $DEPS; exit 0; fi

here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $2"; exit "$1"; }
[ "$(id -u)" = 0 ] || skip 77 "CMS's sandbox isolate needs root"
for c in memory cpuacct; do
    [ -d /sys/fs/cgroup/$c ] && [ -f /sys/fs/cgroup/$c/tasks ] ||
        skip 77 "no cgroup v1 $c controller at /sys/fs/cgroup/$c (isolate 1.10 needs it)"
done
: "${KIT_JUDGES:?}" "${KIT_PACKAGES:?}" "${KIT_WORK:?}"
for a in cms sqlalchemy isolate; do
    [ -n "$(ls "$KIT_JUDGES"/$a-*.tar.gz 2>/dev/null)" ] || skip 78 "no $a-*.tar.gz in $KIT_JUDGES"
done
tasks=$(for y in "$KIT_PACKAGES"/cms/*/task.yaml; do [ -f "$y" ] && basename "$(dirname "$y")"; done)
[ -n "$tasks" ] || skip 78 "no CMS task folder in $KIT_PACKAGES/cms"
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] && [ -x "$PGBIN/initdb" ] || skip 78 "PostgreSQL's initdb is missing (install: $DEPS)"
id postgres >/dev/null 2>&1 || skip 78 "no postgres user (install: $DEPS)"
for tool in gcc make runuser; do command -v $tool >/dev/null || skip 78 "$tool is missing (install: $DEPS)"; done
[ -f /usr/include/sys/capability.h ] || skip 78 "libcap's headers are missing (install: $DEPS)"
/usr/bin/python3 -c 'import ensurepip, wheel, psycopg2, gevent, tornado, jinja2, babel, yaml, psutil, requests
import werkzeug, bcrypt, Cryptodome, chardet, xdg, prometheus_client, netifaces, markdown_it' 2>/dev/null ||
    skip 78 "a Python module CMS needs is missing (install: $DEPS)"

W=$KIT_WORK
chmod 755 "$W"
CG=kit-cms-$$                 # this run's parent control group
pids=()
pg_started=0

stop_services() {
    local p n
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
    for n in $(seq 50); do
        local alive=0
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [ $alive = 0 ] && break
        sleep 0.1
    done
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    pids=()
}

cleanup() {
    local status=$? c g p
    stop_services
    [ $pg_started = 0 ] || runuser -u postgres -- "$PGBIN/pg_ctl" -D "$W/pg/data" -m fast -w stop >/dev/null ||
        echo "cannot stop PostgreSQL in $W/pg/data"
    for c in memory cpuacct cpuset; do
        [ -d "/sys/fs/cgroup/$c/$CG" ] || continue
        for g in "/sys/fs/cgroup/$c/$CG"/box-* "/sys/fs/cgroup/$c/$CG"; do
            [ -d "$g" ] || continue
            for p in $(cat "$g/cgroup.procs" 2>/dev/null); do kill -KILL "$p" 2>/dev/null; done
            rmdir "$g" 2>/dev/null || { sleep 0.2; rmdir "$g"; } || echo "cannot remove control group $g"
        done
    done
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

step_start=$(date +%s.%N)
step() { # step NAME: prints how long the step before it took
    local now; now=$(date +%s.%N)
    awk -v n="$1" -v a="$now" -v b="$step_start" 'BEGIN { printf "  %-28s %5.1f s\n", n, a - b }'
    step_start=$now
}
run() { # run LOG COMMAND...: runs it, its output in LOG; on failure shows the output and fails the part
    local log=$1; shift
    "$@" >"$log" 2>&1 || { echo "FAIL $* (status $?):"; tail -n 30 "$log" | sed 's/^/    /'; exit 1; }
}

# CMS, SQLAlchemy 1.3 and isolate from the archives.
mkdir -p "$W/src" "$W/logs"
for a in cms sqlalchemy isolate; do
    tar -xzf "$(ls "$KIT_JUDGES"/$a-*.tar.gz | head -n 1)" -C "$W/src" || { echo "FAIL cannot unpack $a"; exit 1; }
done
# Debian's setuptools reads only the table form of the licence.
sed -i 's/^license = "\(.*\)"$/license = {text = "\1"}/' "$W/src/cms/pyproject.toml"
run "$W/logs/venv.txt" /usr/bin/python3 -m venv --system-site-packages "$W/venv"
for p in sqlalchemy cms; do
    run "$W/logs/pip-$p.txt" "$W/venv/bin/pip" install --no-index --no-deps --no-build-isolation "$W/src/$p"
done
step "CMS in a virtual env"

mkdir -p "$W/boxes" "$W/bin"
cat >"$W/isolate.cf" <<EOF
box_root = $W/boxes
cg_root = /sys/fs/cgroup
cg_parent = $CG
first_uid = 60000
first_gid = 60000
num_boxes = 65000
EOF
# num_boxes: CMS gives Worker N the boxes (N + 1) * 1000 + i.
run "$W/logs/isolate-build.txt" make -C "$W/src/isolate" isolate CONFIG="$W/isolate.cf"
cp "$W/src/isolate/isolate" "$W/bin/"
for c in memory cpuacct cpuset; do
    [ -d /sys/fs/cgroup/$c ] || continue
    mkdir "/sys/fs/cgroup/$c/$CG" || { echo "FAIL cannot make control group /sys/fs/cgroup/$c/$CG"; exit 1; }
done
if [ -d /sys/fs/cgroup/cpuset/$CG ]; then   # a new cpuset group starts with no processors and no memory
    cat /sys/fs/cgroup/cpuset/cpuset.cpus >/sys/fs/cgroup/cpuset/$CG/cpuset.cpus
    cat /sys/fs/cgroup/cpuset/cpuset.mems >/sys/fs/cgroup/cpuset/$CG/cpuset.mems
fi
step "isolate"

# PostgreSQL of its own: peer login on its socket for the set-up, a password over TCP for CMS.
ports=$(python3 -c '
import socket
ss = [socket.socket() for _ in range(13)]
for s in ss: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in ss))')
set -- $ports
PGPORT=$1; shift
mkdir -p "$W/pg/data" "$W/pg/run"
chown postgres: "$W/pg/data" "$W/pg/run"
runuser -u postgres -- test -w "$W/pg/run" || { echo "FAIL the postgres user cannot reach $W/pg"; exit 1; }
run "$W/logs/initdb.txt" runuser -u postgres -- "$PGBIN/initdb" -D "$W/pg/data" -A peer --auth-host=scram-sha-256 -U postgres
pg_started=1
run "$W/logs/pg_ctl.txt" runuser -u postgres -- "$PGBIN/pg_ctl" -D "$W/pg/data" -l "$W/pg/run/postgresql.log" -w \
    -o "-p $PGPORT -k $W/pg/run -c listen_addresses=127.0.0.1" start
dbpass=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
psql() { runuser -u postgres -- /usr/bin/psql -q -v ON_ERROR_STOP=1 -h "$W/pg/run" -p "$PGPORT" "$@"; }
run "$W/logs/psql.txt" psql -c "CREATE USER cmsuser PASSWORD '$dbpass'" -c "CREATE DATABASE cmsdb OWNER cmsuser"
run "$W/logs/psql2.txt" psql -d cmsdb -c "ALTER SCHEMA public OWNER TO cmsuser" -c "GRANT SELECT ON pg_largeobject TO cmsuser"
step "PostgreSQL"

# CMS's configuration: 127.0.0.1 everywhere, free ports, 4 Workers.
mkdir -p "$W/cms/tmp" "$W/cms/log" "$W/cms/svc"
port() { echo "[[\"127.0.0.1\", $1]]"; }
cat >"$W/cms/cms.toml" <<EOF
[global]
temp_dir = "$W/cms/tmp"
log_dir = "$W/cms/log"
cache_dir = "$W/cms/cache"
data_dir = "$W/cms/lib"
run_dir = "$W/cms/run"

[services]
LogService = $(port $1)
ResourceService = $(port $2)
ScoringService = $(port $3)
Checker = $(port $4)
EvaluationService = $(port $5)
Worker = [["127.0.0.1", $6], ["127.0.0.1", $7], ["127.0.0.1", $8], ["127.0.0.1", $9]]
ContestWebServer = $(port ${10})
AdminWebServer = $(port ${11})
ProxyService = $(port ${12})
PrometheusExporter = []
TelegramBot = []

[database]
url = "postgresql+psycopg2://cmsuser:$dbpass@127.0.0.1:$PGPORT/cmsdb"

[web_server]
secret_key = "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
EOF
export CMS_CONFIG=$W/cms/cms.toml PATH=$W/bin:$W/venv/bin:$PATH

mkdir -p "$W/cms/contest"
cat >"$W/cms/contest/contest.yaml" <<'EOF'
name: kitcontest
description: Contest kit check
languages: ["C++17 / g++", "C11 / gcc", "Python 3 / CPython"]
token_mode: disabled
start: 2026-01-01 00:00:00
stop: 2100-01-01 00:00:00
tasks: []
users: []
EOF
run "$W/logs/cmsInitDB.txt" cmsInitDB
run "$W/logs/cmsImportContest.txt" cmsImportContest -L italy_yaml "$W/cms/contest"
failed=0
for t in $tasks; do
    cp -r "$KIT_PACKAGES/cms/$t" "$W/cms/contest/$t"
    # with its statement (no -S): a task without statement/statement.pdf fails here
    log=$W/logs/cmsImportTask-$t.txt
    cmsImportTask -c 1 -L italy_yaml "$W/cms/contest/$t" >"$log" 2>&1
    status=$?
    if [ $status != 0 ] || ! grep -q 'Import finished' "$log" || grep -q ' - \(WARNING\|ERROR\|CRITICAL\) ' "$log" ||
        grep -q '^Traceback' "$log"; then
        echo "FAIL cmsImportTask $t (status $status):"; grep -v ' - INFO ' "$log" | tail -n 20 | sed 's/^/    /'
        failed=1
    else
        echo "ok   cmsImportTask $t"
    fi
done
[ $failed = 0 ] || exit 1
run "$W/logs/cmsAddUser.txt" cmsAddUser -p kit Kit Kit kit
run "$W/logs/cmsAddParticipation.txt" cmsAddParticipation -c 1 kit
step "database, contest, tasks"

start() { # start NAME COMMAND...: a service in the background, its PID kept
    "${@:2}" >"$W/cms/svc/$1.out" 2>&1 </dev/null &
    pids+=($!)
}
start log cmsLogService 0
start evaluation cmsEvaluationService -c 1 0
start scoring cmsScoringService 0
for i in 0 1 2 3; do start worker$i cmsWorker $i; done
# every service up: EvaluationService has seen the 4 Workers
for n in $(seq 300); do
    [ "$(grep -c 'Worker [0-9] online again' "$W/cms/svc/evaluation.out" 2>/dev/null)" = 4 ] && break
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null || { echo "FAIL a CMS service stopped at its start:";
        tail -n 20 "$W"/cms/svc/*.out; exit 1; }; done
    sleep 0.1
done
step "services"

# Submissions: the CMS folder's own; while it has none, the legacy Kattis package's of the same task.
args=()
for t in $tasks; do
    if [ -d "$W/cms/contest/$t/submissions" ]; then
        args+=("$t:$W/cms/contest/$t")
    elif [ -d "$KIT_PACKAGES/kattis-legacy/$t/submissions" ]; then
        echo "  $t: no submissions/ in the CMS folder: those of kattis-legacy/$t are used"
        args+=("$t:$KIT_PACKAGES/kattis-legacy/$t")
    else
        echo "FAIL $t: no submissions to grade"; failed=1
    fi
done
# in the background, so that a signal to this script reaches the trap at once
"$W/venv/bin/python" "$here/cms/grade.py" 400 "${args[@]}" 2>"$W/cms/svc/submissions.err" &
pids+=($!)
wait $! || failed=1
step "grading"
stop_services

# No warning or error from any service (CMS's own log files and what each printed, the submitting
# included), but the one each service gives when it is stopped.
problems=$(grep -rh ' - \(WARNING\|ERROR\|CRITICAL\) \|^Traceback' "$W/cms/log" "$W/cms/svc" |
    grep -v ' - WARNING \[[A-Za-z]*,[0-9]*\( [0-9]* service::exit\)\?\] [A-Za-z]*,[0-9]* received request to shut down\.$' |
    sort -u)
if [ -n "$problems" ]; then
    echo "FAIL warnings or errors in the services' logs:"; echo "$problems" | head -n 40 | sed 's/^/    /'
    failed=1
else
    echo "ok   no WARNING, ERROR or CRITICAL line in the services' logs"
fi
exit $failed
