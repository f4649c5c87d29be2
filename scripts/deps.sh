#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  librecast-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libsdl2-dev libgl-dev
  libepoxy-dev libsdl2-ttf-dev libstb-dev fonts-dejavu-core fonts-wqy-microhei xvfb xauth libgl1-mesa-dri
  xdotool parallel)
# `scripts/deps.sh fuzz` adds what scripts/fuzz.sh needs: clang and its libFuzzer runtime. The
# normal build stays on g++.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
# `scripts/deps.sh web` adds what scripts/web.sh and the browser tests need: emscripten, the
# tools that unpack Debian source packages and make SQLite's amalgamation, fontTools (the CJK
# font's subset), and Chromium with its WebDriver.
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev tcl gcc make chromium chromium-driver python3-selenium
    python3-pil python3-fonttools)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
else
  apt_get=(sudo apt-get)
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -q || true
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
