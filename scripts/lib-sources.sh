#!/usr/bin/env bash
# Fetches the C libraries' sources as the Debian source packages of the versions the desktop
# build links (bookworm), with Debian's patches applied, and unpacks them into DIR (default
# build-web/src): bullet, sqlite3 (with its one-file amalgamation made), libsdl2, libsdl2-ttf,
# freetype, and glibc (of which the build compiles only its float maths functions; the
# version of the machine's own C library where it is Debian's). Recast/Detour is kept in third_party/ instead: its bookworm source is not on the
# archive's mirror. apt-get runs on a private list of source indexes in DIR/apt, so the
# machine's apt setup is neither needed nor changed, and apt checks every file against the
# archive's signed index. Needs dpkg-dev, and tcl with a C compiler for the amalgamation.
# Sources already unpacked are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web/src}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
packages=(bullet sqlite3 libsdl2 libsdl2-ttf freetype glibc)

apt="$dir/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/preferences.d"
cat >"$apt/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/none"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
  -o "Dir::Etc::Preferences=$apt/none" -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
  -o "APT::Sandbox::User=root" -q)

have() { compgen -G "$dir/$1-[0-9]*/" >/dev/null; }
need=()
for p in "${packages[@]}"; do
  have "$p" && continue
  version=
  if [ "$p" = glibc ]; then version=$(dpkg-query -W -f='${source:Version}' libc6 2>/dev/null || true); fi
  need+=("$p${version:+=$version}")
done
if [ ${#need[@]} -gt 0 ]; then
  [ -n "$(ls -A "$apt/lists" 2>/dev/null | grep -v partial)" ] || apt-get "${opts[@]}" update
  # A version no longer on the mirror falls back to the one it has.
  (cd "$dir" && apt-get "${opts[@]}" source "${need[@]}") ||
    (cd "$dir" && apt-get "${opts[@]}" source "${need[@]%%=*}")
fi
for p in "${packages[@]}"; do
  have "$p" || { echo "lib-sources: $p was not unpacked into $dir" >&2; exit 1; }
done

# SQLite's source tree makes its amalgamation with tclsh; the build compiles that one file.
sqlite=$(compgen -G "$dir/sqlite3-[0-9]*/" | head -1)
if [ ! -f "$sqlite/amalgamation/sqlite3.c" ]; then
  mkdir -p "$sqlite/amalgamation-build"
  (cd "$sqlite/amalgamation-build" && CC=${HOST_CC:-cc} ../configure --disable-tcl >/dev/null &&
    make -s sqlite3.c >/dev/null)
  mkdir -p "$sqlite/amalgamation"
  cp "$sqlite/amalgamation-build/sqlite3.c" "$sqlite/amalgamation-build/sqlite3.h" \
    "$sqlite/amalgamation/"
fi
echo "$dir"
