#!/usr/bin/env bash
# single_source_test.sh build VARIANT SOURCE FOLDER
#   Builds the checker's single source file SOURCE into FOLDER/ticketjudge
#   (FOLDER/cms/checker for the CMS variant; .exe for Windows) as a judge
#   would, with the variant's compiler line and no other file, and fails on
#   any diagnostic at -Wall -Wextra.
# single_source_test.sh run FOLDER SUITE [CMS_FOLDER]
#   Runs the end-to-end suite SUITE against the programs in FOLDER (the CMS
#   checker taken from CMS_FOLDER/cms/checker).
# Exit status 77 (skipped) when the variant's compiler is not installed, or
# the program to run was not built for that reason.
set -euo pipefail

if [ "$1" = run ]; then
  folder=$2 suite=$3 cms=${4:-}
  if [ ! -x "$folder/ticketjudge" ]; then
    echo "skipped: $folder/ticketjudge was not built"
    exit 77
  fi
  if [ -n "$cms" ]; then
    [ -x "$cms/cms/checker" ] || { echo "skipped: $cms/cms/checker was not built"; exit 77; }
    mkdir -p "$folder/cms"
    ln -sf "$cms/cms/checker" "$folder/cms/checker"
  fi
  KIT_BIN_DIR=$folder exec "$suite" --gtest_color=no
fi

variant=$2 source=$3 folder=$4

case $variant in
  gcc) cc=g++ flags=(-std=c++17 -O2) out=ticketjudge ;;
  gcc-gnu-cms) cc=g++ flags=(-std=gnu++17 -O2 -DKIT_CMS_CHECKER) out=cms/checker ;;
  gcc-nostd) cc=g++ flags=(-O2) out=ticketjudge ;;
  gcc-static) cc=g++ flags=(-std=c++17 -O2 -static) out=ticketjudge ;;
  clang) cc=clang++ flags=(-std=c++17 -O2) out=ticketjudge ;;
  # The judges that compile the output validator of a 2025-09 package from
  # its single source file, each with its own line: problemtools, DOMjudge
  # (without a build script), BAPCtools.
  problemtools) cc=g++ flags=(-g -O2 -std=gnu++23 -static) out=ticketjudge ;;
  domjudge) cc=g++ flags=(-Wall -O2 -std=gnu++20) out=ticketjudge ;;
  bapctools) cc=g++ flags=(-g -O2 -std=gnu++23 -Wall -Wfatal-errors) out=ticketjudge ;;
  mingw64) cc=x86_64-w64-mingw32-g++ flags=(-std=c++17 -O2) out=ticketjudge.exe ;;
  mingw32) cc=i686-w64-mingw32-g++ flags=(-std=c++17 -O2) out=ticketjudge.exe ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac

if ! command -v "$cc" >/dev/null 2>&1; then
  echo "skipped: $cc is not installed (bash scripts/install-deps.sh installs it)"
  exit 77
fi

mkdir -p "$folder/$(dirname "$out")"
rm -f "$folder/$out"
# Alone in a folder of its own, so that nothing beside it can be included.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/ticketjudge.cpp"
echo "$cc ${flags[*]} -Wall -Wextra ticketjudge.cpp -o $out"
start=$(date +%s%N)
if ! (cd "$work" && "$cc" "${flags[@]}" -Wall -Wextra ticketjudge.cpp -o "$folder/$out" >"$work/log" 2>&1); then
  cat "$work/log"
  echo "FAILED: $cc did not build the file"
  exit 1
fi
end=$(date +%s%N)
if [ -s "$work/log" ]; then
  cat "$work/log"
  echo "FAILED: $cc printed diagnostics"
  exit 1
fi
printf 'built %s in %.1f s (%s bytes of source)\n' "$folder/$out" "$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e9 }')" "$(wc -c <"$source")"

# The Windows programs that mingw-w64 links with its C++ run-time DLLs, which
# a judge's machine has beside its compiler: here they go beside the program.
case $variant in
  mingw*)
    for dll in $("${cc%g++}objdump" -p "$folder/$out" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      path=$("$cc" -print-file-name="$dll")
      if [ "$path" != "$dll" ]; then cp "$path" "$folder/"; fi
    done
    ;;
esac
exit 0
