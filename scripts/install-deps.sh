#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of Vestrel's build, run and test needs is missing.
# A second run finds everything present and returns at once.
#   --test             also what the tests need, a virtual X display among it
#   --virtual-display  also a virtual X display, for starting Vestrel where there is no graphical one
set -euo pipefail

# ccache makes a second build of the same sources (a clean build, another checkout) quick. xdg-utils gives
# xdg-open, which opens the notes of Tools > Notepad in the desktop's default application.
packages=(cmake make g++ ccache pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libsqlite3-dev libsodium-dev
          libgtest-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra xdg-utils)
case "${1:-}" in
  # Tests read generated PDFs back as text, open data files in the sqlite3 shell, and run the windows once more
  # in a virtual X display (xvfb-run needs xauth, which xvfb only recommends).
  --test) packages+=(poppler-utils sqlite3 xvfb xauth) ;;
  # xvfb-run needs xauth, which xvfb only recommends.
  --virtual-display) packages+=(xvfb xauth) ;;
  "") ;;
  *) echo "install-deps.sh: unknown option $1" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
