#!/bin/bash
# DOMjudge's own code on the kit's DOMjudge ZIPs ($KIT_PACKAGES/domjudge/*.zip):
#  1. each ZIP goes through ImportProblemService::importZippedProblem (domjudge/import.php), which must
#     import it with no warning or danger message, and with a statement it shows teams;
#  2. a judgehost is laid out in $KIT_WORK from DOMjudge's judge/ and etc/ (its chroot-startstop.sh and
#     sudoers rules, a judgehost user and a run user made for this run, a chroot of the host's /etc and
#     /usr bound read-only, its judgehost-static.php filled in), and every submission of the ZIP is
#     judged by judgedaemon.main.php (domjudge/driver.py): compile() (compile.sh runs DOMjudge's default
#     compile script of the language as the run user in the chroot), then per test case fetchExecutable
#     (build_executable.sh as the run user) and runTestcase, stopping at the first result other than
#     correct as DOMjudge's lazy evaluation does; each must get the verdict its folder names.
# Stand-ins where DOMjudge needs what is not here: runguard (domjudge/runguard: the real one needs C++20
# <format> and cgroup v2), the domserver (domjudge/router.php on 127.0.0.1), and the import's database
# and Symfony kernel (domjudge/import.php).
# Everything it sets up outside $KIT_WORK (mounts, the sudoers file, the two users) is undone on exit,
# whatever the outcome.
# Environment: KIT_JUDGES, KIT_PACKAGES, KIT_WORK (see tests/judges/run.sh). Exit: 0 passed, 1 failed,
# 77 cannot run here (not root), 78 skipped for another reason (a missing tool, archive or package).
set -u
DEPS="build-essential python3 php-cli php-zip php-curl php-mbstring php-intl php-bcmath php-symfony-yaml
php-symfony-property-access php-doctrine-collections sudo"
if [ "${1-}" = --deps ]; then echo $DEPS; exit 0; fi

here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $2"; exit "$1"; }
[ "$(id -u)" = 0 ] || skip 77 "DOMjudge's judgehost needs root (its users, chroot mounts and sudoers rules)"
: "${KIT_JUDGES:?}" "${KIT_PACKAGES:?}" "${KIT_WORK:?}"
archive=$(ls "$KIT_JUDGES"/domjudge-*.tar.gz 2>/dev/null | head -n 1)
[ -n "$archive" ] || skip 78 "no domjudge-*.tar.gz in $KIT_JUDGES"
zips=$(ls "$KIT_PACKAGES"/domjudge/*.zip 2>/dev/null)
[ -n "$zips" ] || skip 78 "no DOMjudge ZIP in $KIT_PACKAGES/domjudge"
for tool in php sudo visudo g++ useradd userdel mount umount python3; do
    command -v "$tool" >/dev/null || skip 78 "$tool is missing (install: $DEPS)"
done
for module in zip curl mbstring; do
    php -m | grep -qix "$module" || skip 78 "PHP's $module module is missing (install: $DEPS)"
done
for f in Symfony/Component/Yaml Symfony/Component/PropertyAccess Doctrine/Common/Collections; do
    [ -f "/usr/share/php/$f/autoload.php" ] || skip 78 "/usr/share/php/$f is missing (install: $DEPS)"
done

chmod 755 "$KIT_WORK"
SRC=$KIT_WORK/src/domjudge
DJ=$KIT_WORK/dj
# Names of this run's own: a second run at the same time has its own users and sudoers file.
DJUSER=kitdj$$ RUNUSER=kitdjrun$$
SUDOERS=/etc/sudoers.d/kit-domjudge-$$
made_users=()

driver=
cleanup() {
    local status=$? m
    [ -z "$driver" ] || { kill -TERM "$driver" 2>/dev/null; wait "$driver"; }
    # every mount under the judgehost tree, innermost first (judgings left mid-build included)
    for m in $(awk -v p="$DJ/" 'index($2, p) == 1 { print $2 }' /proc/self/mounts | sort -r); do
        umount "$m" 2>/dev/null || umount -l "$m" || echo "cannot unmount $m"
    done
    rm -f "$SUDOERS"
    for u in "${made_users[@]}"; do
        # a process of this run's own users left behind (a program the run user started) goes first
        for p in $(ps -o pid= -u "$u" 2>/dev/null); do kill -KILL "$p" 2>/dev/null; done
        userdel "$u" 2>/dev/null || { sleep 0.5; userdel "$u"; } || echo "cannot remove user $u"
    done
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$KIT_WORK/src" && tar -xzf "$archive" -C "$KIT_WORK/src" || { echo "FAIL cannot unpack $archive"; exit 1; }
[ -d "$SRC" ] || { echo "FAIL $archive holds no domjudge/ folder"; exit 1; }

failed=0
mkdir -p "$KIT_WORK/import"
no_contest='[warning] No jury solutions added: problem is not linked to a contest (yet).'
for zip in $zips; do
    task=$(basename "$zip" .zip)
    out=$KIT_WORK/import/$task.txt
    DJ_SRC=$SRC DJ_TMP=$KIT_WORK/import/tmp php "$here/domjudge/import.php" "$zip" "$KIT_WORK/import/$task.json" >"$out" 2>&1
    status=$?
    # Imported without a contest, as the jury's "Import problem" does before the problem is put in a contest:
    # DOMjudge then adds no jury submissions and says so (driver.py judges them instead). Any other warning
    # or danger message fails.
    if [ $status != 0 ] || ! grep -q '^imported=true$' "$out" ||
        grep '^\[\(warning\|danger\)\]' "$out" | grep -vqxF "$no_contest"; then
        echo "FAIL import of $task.zip (status $status):"
        { grep -v '^imported=\|^\[info\]\|^problem: \|^compare \|^  file \|^testcases: \|^submission ' "$out" |
            grep -vxF "$no_contest"; } | awk 'NR <= 12 { print "    " $0 } END { if (NR > 12) print "    ... " NR - 12 " more" }'
        failed=1
    else
        echo "ok   import of $task.zip: $(grep -c '^\[info\]' "$out") info messages, no other warning, no danger"
        grep '^\[\(info\|warning\)\]' "$out" | sed 's/^/    /'
    fi
    if grep -q '"statement_type":null' "$out"; then
        echo "FAIL $task.zip: no statement DOMjudge shows teams (problem_statement/problem.{pdf,html,txt})"; failed=1
    elif grep -q '^problem: ' "$out"; then
        echo "ok   $task.zip: statement $(sed -n 's/^problem: .*"statement_type":"\([^"]*\)".*/\1/p' "$out"), as DOMjudge shows it to teams"
    fi
done
# A ZIP that imported with a warning is judged all the same: the run fails, and says all it found.
imported=$(for zip in $zips; do t=$(basename "$zip" .zip); grep -q '^imported=true$' "$KIT_WORK/import/$t.txt" && echo "$zip"; done)
[ -n "$imported" ] || exit 1

# The judgehost: DOMjudge's scripts with their @...@ filled in, the stand-ins of runguard and the domserver.
useradd -r -M -s /bin/sh "$DJUSER" && made_users+=("$DJUSER") || { echo "FAIL cannot make user $DJUSER"; exit 1; }
useradd -r -M -s /bin/false "$RUNUSER" && made_users+=("$RUNUSER") || { echo "FAIL cannot make user $RUNUSER"; exit 1; }
mkdir -p "$DJ"/{bin,etc,lib/judge,log,run,tmp,judgings,data,progs,chroot/etc,chroot/usr}
cp "$SRC"/lib/lib.error.php "$SRC"/lib/lib.misc.php "$SRC"/lib/lib.error.sh "$SRC"/lib/lib.wrappers.php "$DJ/lib/"
cp "$SRC"/etc/judgehost-config.php "$SRC"/etc/verdicts.php "$DJ/etc/"
sed "s#@DOMJUDGE_VERSION@#$(basename "$archive" .tar.gz)#; s#@judgehost_bindir@#$DJ/bin#; s#@judgehost_etcdir@#$DJ/etc#;
     s#@judgehost_libdir@#$DJ/lib#; s#@judgehost_libjudgedir@#$DJ/lib/judge#; s#@judgehost_logdir@#$DJ/log#;
     s#@judgehost_rundir@#$DJ/run#; s#@judgehost_tmpdir@#$DJ/tmp#; s#@judgehost_judgedir@#$DJ/judgings#;
     s#@judgehost_chrootdir@#$DJ/chroot#; s#@RUNUSER@#$RUNUSER#; s#@RUNGROUP@#$RUNUSER#;
     s#@configure_input@#filled in by tests/judges/domjudge.sh#" "$SRC/etc/judgehost-static.php.in" >"$DJ/etc/judgehost-static.php"
grep -q '@[a-zA-Z_]*@' "$DJ/etc/judgehost-static.php" && { echo "FAIL judgehost-static.php.in has a value this script does not fill in:";
    grep '@[a-zA-Z_]*@' "$DJ/etc/judgehost-static.php"; exit 1; }
for f in build_executable.sh compile.sh run-interactive.sh version_check.sh; do cp "$SRC/judge/$f" "$DJ/lib/judge/"; done
sed "s#@judgehost_chrootdir@#$DJ/chroot#; s#@configure_input@#filled in by tests/judges/domjudge.sh#" \
    "$SRC/judge/chroot-startstop.sh.in" >"$DJ/lib/judge/chroot-startstop.sh"
chmod 755 "$DJ"/lib/judge/*.sh
install -m 755 "$here/domjudge/runguard" "$DJ/bin/runguard"
sed "s#@DOMJUDGE_USER@#$DJUSER#g; s#@judgehost_bindir@#$DJ/bin#g; s#@judgehost_judgedir@#$DJ/judgings#g;
     s#@judgehost_chrootdir@#$DJ/chroot#g; s#@configure_input@#tests/judges/domjudge.sh#" \
    "$SRC/etc/sudoers-domjudge.in" >"$SUDOERS.tmp"
chmod 0440 "$SUDOERS.tmp"
visudo -c -q -f "$SUDOERS.tmp" || { echo "FAIL visudo refuses the filled-in sudoers-domjudge"; rm -f "$SUDOERS.tmp"; exit 1; }
mv "$SUDOERS.tmp" "$SUDOERS"
for d in etc usr; do
    mount --bind "/$d" "$DJ/chroot/$d" && mount -o remount,ro,bind "$DJ/chroot/$d" \
        || { echo "FAIL cannot bind /$d read-only into the chroot"; exit 1; }
done
for l in bin lib lib64 sbin; do ln -s "usr/$l" "$DJ/chroot/$l"; done
chown -R "$DJUSER:" "$DJ"/{log,run,tmp,judgings,data}
chmod 755 "$DJ" "$DJ/judgings"
runuser -u "$DJUSER" -- test -r "$DJ/lib/judge/compile.sh" \
    || { echo "FAIL the judgehost user cannot reach $DJ (a parent folder closed to others?)"; exit 1; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for zip in $imported; do
    task=$(basename "$zip" .zip)
    echo "judging $task:"
    # in the background, so that a signal to this script reaches the trap at once
    DJ_HOME=$DJ DJ_SRC=$SRC DJ_LIB=$here/domjudge DJ_USER=$DJUSER DJ_PORT=$port \
        python3 "$here/domjudge/driver.py" "$KIT_WORK/import/$task.json" &
    driver=$!
    wait $driver || failed=1
    driver=
done
exit $failed
