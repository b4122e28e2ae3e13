#!/usr/bin/env bash
# Installs what is missing, builds the program folder, and starts Vestrel from it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Share the compiler cache between checkouts of the same tree.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVESTREL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)"
cd "$root/build/release/program"
exec ./vestrel "$@"
