#!/usr/bin/env bash
# check-windows-zip.sh ZIP WORKDIR LINUX_CASEGEN
# Unpacks the Windows ZIP into WORKDIR and checks it as a Windows user gets
# it: stripped programs, the quick start in CR LF and listing what the ZIP
# holds, the programs run under Wine (WINEPREFIX prepared by
# run-wine-tests.sh) on the bundled examples, casegen
# giving for a seed the bytes that the Linux casegen gives, and a stop report
# of game.exe resolved with its .debug file by the rule of docs/behaviour.md.
set -uo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
zip=$(abs "$1") work=$(abs "$2") linux_casegen=$(abs "$3")
status=0
fail() {
  echo "unpacked ZIP: $*"
  status=1
}

(cd "$work" && unzip -q "$zip") || { echo "unpacked ZIP: unzip failed"; exit 1; }
top=$(ls -d "$work"/*/ | head -n 1)
top=${top%/}
run=$work/run
mkdir -p "$run"

for exe in ticketjudge game casegen ticketgen; do
  if x86_64-w64-mingw32-objdump -h "$top/$exe.exe" | grep -q '\.debug_'; then fail "$exe.exe is not stripped"; fi
  x86_64-w64-mingw32-objdump -h "$top/$exe.debug" | grep -q '\.debug_line' || fail "$exe.debug has no line table"
done

quick=$top/README-Windows.txt
lfs=$(tr -cd '\n' <"$quick" | wc -c)
if [ "$lfs" = 0 ] || [ "$lfs" != "$(grep -c $'\r$' "$quick")" ] || [ "$lfs" != "$(tr -cd '\r' <"$quick" | wc -c)" ]; then
  fail "README-Windows.txt does not end every line with CR LF"
fi

# The quick start's list of programs is the ZIP's: its lines "  NAME.exe  ..."
# above "and also:" against the .exe files unpacked; and each folder at the
# top is named in it as "FOLDER\".
listed=$(tr -d '\r' <"$quick" | sed -n '1,/^and also:/s/^  \([^ ]*\.exe\)  .*/\1/p' | tr '\\' / | sort)
held=$(cd "$top" && find . -name '*.exe' | sed 's|^\./||' | sort)
[ "$listed" = "$held" ] || fail "README-Windows.txt lists the programs $(echo $listed), the ZIP holds $(echo $held)"
for d in "$top"/*/; do
  d=$(basename "$d")
  grep -qF "$d\\" "$quick" || fail "README-Windows.txt does not name the folder $d\\"
done

# The manual: docs\ is the tree's docs/, file for file; the quick start names
# each of its files, and every .md file it names is in the ZIP.
tree=$(cd "$(dirname "$0")/.." && pwd)
diff -r "$tree/docs" "$top/docs" >/dev/null || fail "docs\\ is not the tree's docs/"
for f in "$top"/docs/*; do
  grep -qF "${f##*/}" "$quick" || fail "README-Windows.txt does not name docs\\${f##*/}"
done
for f in $(tr -d '\r' <"$quick" | grep -o '[A-Za-z-]*\.md' | sort -u); do
  [ -f "$top/$f" ] || [ -f "$top/docs/$f" ] || fail "README-Windows.txt names $f, which the ZIP does not hold"
done
# The manual's list of what the ZIP holds (docs/organisers.md, "Windows"):
# each file and folder at the top of the ZIP is named there, a folder as
# `NAME\.
zip_list=$(sed -n '/^The ZIP is what a Windows user downloads/,/^The programs behave byte for byte/p' \
  "$tree/docs/organisers.md")
for entry in "$top"/*; do
  name=${entry##*/}
  if [ -d "$entry" ]; then name="$name\\"; else name="$name\`"; fi
  grep -qF "\`$name" <<<"$zip_list" || fail "docs/organisers.md does not list ${name%\`} among the ZIP's contents"
done

# The quick start's folder lines: the echo form writes them without a blank
# at their end. (Wine's cmd.exe does not pass a pipe on to a program, so the
# checker gets the same lines from the pipe of this script.)
lines=$(cd "$top" && wine cmd /c '(echo examples\lottery\case& echo examples\lottery\participant)')
[ "$lines" = $'examples\\lottery\\case\r\nexamples\\lottery\\participant\r' ] ||
  fail "the echo line of the quick start writes $(od -c <<<"$lines")"
# The checker from the ZIP's folder, as in the quick start.
verdict=$(cd "$top" && printf 'examples\\lottery\\case\r\nexamples\\lottery\\participant\r\n' |
  wine ./ticketjudge.exe | tr -d '\r' | tail -n 1)
[ "$verdict" = "1.0" ] || fail "ticketjudge.exe on the bundled case gave '$verdict'"

(cd "$run" && cp "$top/examples/game/game.inp" . && wine "$top/game.exe") || fail "game.exe on the example"
[ "$(grep -c . "$run/game.out")" = "$(($(head -n 1 "$run/game.inp" | tr -d '\r')))" ] || fail "game.out of the example"

(cd "$run" && wine "$top/casegen.exe" --seed 2024 --count 40 --min 0 --max 9) || fail "casegen.exe --seed"
(cd "$work" && "$linux_casegen" --seed 2024 --count 40 --min 0 --max 9) || fail "the Linux casegen"
cmp -s "$run/game.inp" "$work/game.inp" || fail "casegen.exe and the Linux casegen differ for one seed"
(cd "$run" && wine "$top/game.exe") || fail "game.exe on casegen.exe's file"
[ "$(grep -c . "$run/game.out")" = 40 ] || fail "game.out has not 40 answers"

# ticketgen.exe: for one seed, the bytes of the Linux ticketgen; and the
# validators of the .exe files take what the generators wrote.
linux_ticketgen=$(dirname "$linux_casegen")/ticketgen
(cd "$run" && wine "$top/ticketgen.exe" --seed 2024 --n 500 --shape tie --output tie.in) || fail "ticketgen.exe --seed"
"$linux_ticketgen" --seed 2024 --n 500 --shape tie --output "$work/tie.in" || fail "the Linux ticketgen"
cmp -s "$run/tie.in" "$work/tie.in" || fail "ticketgen.exe and the Linux ticketgen differ for one seed"
(cd "$run" && wine "$top/ticketjudge.exe" --validate tie.in) || fail "ticketjudge.exe --validate on ticketgen.exe's case"
(cd "$run" && wine "$top/game.exe" --validate game.inp) || fail "game.exe --validate on casegen.exe's case"

# A count out of range: the place of the report, minus one, resolves to the
# range check in the source.
printf '1\r\n10 0 0 0\r\n' >"$run/game.inp"
report=$(cd "$run" && wine "$top/game.exe")
code=$?
[ "$code" = 201 ] || fail "game.exe on 10 0 0 0 ended with $code"
place=$(sed -n 's/^Runtime error 201 at \$\([0-9A-F]\{8\}\).*/\1/p' <<<"$report" | head -n 1)
base=$(x86_64-w64-mingw32-objdump -p "$top/game.exe" | sed -n 's/^ImageBase[[:space:]]*//p')
if [ -z "$place" ] || [ -z "$base" ]; then
  fail "no place in the report or no image base: $report"
else
  where=$(x86_64-w64-mingw32-addr2line -e "$top/game.debug" "$(printf '0x%x' $((0x$base + 0x$place - 1)))")
  file=${where%%:*} line=${where##*:}
  line=${line%% *}
  if [[ "$file" != */game/eval.cc ]] || ! sed -n "${line}p" "$file" | grep -q RANGEERROR; then
    fail "the place of the report resolves to $where, not to a range check of game/eval.cc"
  fi
fi
exit $status
