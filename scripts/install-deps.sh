#!/usr/bin/env bash
# Installs, when missing, the Debian packages that the tests need beyond a
# fresh machine of this kind.
#   install-deps.sh                  installs what is missing (as root)
#   install-deps.sh --check windows  prints the missing packages of the
#                                    Windows tests (mingw-w64 for 64 bits,
#                                    Wine, unzip) on one line, installs
#                                    nothing, exits 0
set -euo pipefail
# The Windows build and its tests under Wine.
windows=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 ||
  windows+=(g++-mingw-w64-x86-64)
{ command -v wine && command -v wineserver && command -v wineboot && command -v winepath; } >/dev/null 2>&1 ||
  windows+=(wine wine64)
command -v unzip >/dev/null 2>&1 || windows+=(unzip)
if [ $# -gt 0 ]; then
  if [ "$*" != "--check windows" ]; then
    echo "usage: install-deps.sh [--check windows]" >&2
    exit 2
  fi
  echo "${windows[*]}"
  exit 0
fi
need=("${windows[@]}")
# The 32-bit Windows build of the checker's single source file.
command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || need+=(g++-mingw-w64-i686)
command -v dpkg-shlibdeps >/dev/null 2>&1 || need+=(dpkg-dev)
# The problem packages are put together, and the README's examples checked, by python3.
command -v python3 >/dev/null 2>&1 || need+=(python3)
# The statements of the problem packages: pandoc, and lualatex with the LaTeX
# kernel, luaotfload and the Latin Modern fonts (about 470 MiB on a minimal
# Debian), without their recommendations: 400 MiB more of TeX Live that the
# statements do not use.
lean=()
command -v pandoc >/dev/null 2>&1 || lean+=(pandoc)
# The files are those of TEX_FILES in problems/statement.py: keep them in step.
{ command -v lualatex && kpsewhich article.cls amsmath.sty luaotfload-main.lua lmroman10-regular.otf \
    lmmono10-regular.otf | grep -c . | grep -qx 5; } >/dev/null 2>&1 || lean+=(texlive-luatex texlive-latex-base)
if [ $((${#need[@]} + ${#lean[@]})) -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    if [ ${#need[@]} -gt 0 ]; then
      apt-get install -y -qq -o DPkg::Lock::Timeout=900 "${need[@]}"
    fi
    if [ ${#lean[@]} -gt 0 ]; then
      apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${lean[@]}"
    fi
  else
    echo "install-deps: not root; cannot install ${need[*]} ${lean[*]}" >&2
  fi
fi
