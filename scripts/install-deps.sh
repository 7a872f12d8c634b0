#!/usr/bin/env bash
# Installs, when missing, the Debian packages that the tests need beyond a
# fresh machine of this kind.
set -euo pipefail
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64)
{ command -v wine && command -v wineserver && command -v wineboot && command -v winepath; } >/dev/null 2>&1 ||
  need+=(wine wine64)
command -v unzip >/dev/null 2>&1 || need+=(unzip)
command -v dpkg-shlibdeps >/dev/null 2>&1 || need+=(dpkg-dev)
# The problem packages are put together, and the README's examples checked, by python3.
command -v python3 >/dev/null 2>&1 || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${need[@]}"
  else
    echo "install-deps: not root; cannot install ${need[*]}" >&2
  fi
fi
