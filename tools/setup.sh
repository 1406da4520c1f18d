#!/usr/bin/env bash
# Installs what the build needs from Debian's packages and fetches the upstream
# sources of the Lua VM and the C modules compiled into the runtime.
# Idempotent: packages already present and sources already fetched are skipped.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
third="$top/build/third_party"

packages=(
  build-essential cmake ninja-build pkg-config ccache git xz-utils ca-certificates
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libopenal1 libsndfile1-dev
  libbox2d-dev
  libpango1.0-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
  clang clang-format libclang-rt-14-dev
  libpng-dev libjpeg-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev  # video playback
  lua-socket lua-lpeg lua-dkjson
  xvfb  # the window test runs the host under a virtual X server
  xdotool  # window tests iconify, restore and resize the window
  libwebkit2gtk-4.0-dev  # web views in the window (optional: the build falls back to the stand-in)
  python3-cairo
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Upstream sources: only the .orig tarballs, each checked against its .dsc.
sources=(lua5.1 luasocket lua-filesystem lua-lpeg)
mkdir -p "$third"
need_fetch=0
for s in "${sources[@]}"; do
  [ -f "$third/$s.stamp" ] || need_fetch=1
done
[ $need_fetch -eq 1 ] || exit 0

apt_dir="$third/apt"
mkdir -p "$apt_dir/lists/partial" "$third/downloads"
echo "deb-src http://deb.debian.org/debian bookworm main" > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -q >/dev/null

for s in "${sources[@]}"; do
  [ -f "$third/$s.stamp" ] && continue
  # Only the .dsc and the upstream .orig are needed; the registry does not hold
  # every Debian file, so a failed download of the rest is not an error.
  (cd "$third/downloads" && apt-get "${apt_opts[@]}" source --download-only -q "$s" >/dev/null 2>&1) || true
  dsc_file=$(ls -t "$third/downloads/${s}_"*.dsc 2>/dev/null | head -n1)
  orig_name=$( [ -n "$dsc_file" ] && awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f{print $3}' "$dsc_file" | grep -E '\.orig\.tar\.(gz|xz|bz2)$' | head -n1)
  orig_file="$third/downloads/$orig_name"
  if [ -z "$dsc_file" ] || [ -z "$orig_name" ] || [ ! -f "$orig_file" ]; then
    echo "setup: could not fetch the source of $s" >&2
    exit 1
  fi
  want=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f' "$dsc_file" | grep " $(basename "$orig_file")\$" | awk '{print $1}')
  got=$(sha256sum "$orig_file" | awk '{print $1}')
  if [ -z "$want" ] || [ "$want" != "$got" ]; then
    echo "setup: checksum mismatch for $(basename "$orig_file")" >&2
    rm -f "$orig_file"
    exit 1
  fi
  rm -rf "$third/$s"
  mkdir -p "$third/$s"
  tar -xf "$orig_file" -C "$third/$s" --strip-components=1
  touch "$third/$s.stamp"
done
