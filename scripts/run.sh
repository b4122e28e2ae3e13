#!/usr/bin/env bash
# Installs what is missing, builds the program folder, and starts Vestrel from it; where there is no
# graphical display, on a virtual one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Share the compiler cache between checkouts of the same tree.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
# As Vestrel itself decides: a platform named, or an X or Wayland display.
display="${QT_QPA_PLATFORM:-}${DISPLAY:-}${WAYLAND_DISPLAY:-}"
if [ -n "$display" ]; then
  bash "$root/scripts/install-deps.sh"
else
  bash "$root/scripts/install-deps.sh" --virtual-display
fi
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVESTREL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)"
cd "$root/build/release/program"
if [ -n "$display" ]; then
  exec ./vestrel "$@"
fi
echo "No graphical display: Vestrel starts on a virtual one (xvfb-run), where it runs unseen."
exec xvfb-run -a ./vestrel "$@"
