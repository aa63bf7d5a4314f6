#!/usr/bin/env bash
# Installs every Debian package Fortlink needs to build, test and run, when it is missing.
# Safe to run again: it only calls apt-get when something is absent. Works as root or via sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libcairo2-dev libmp3lame-dev
  libboost1.81-dev libqrencode-dev
  postgresql-15 libpqxx-dev nginx
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-cabin fonts-dejavu-core
  ca-certificates xdg-utils
  xvfb xauth
  dpkg-dev file desktop-file-utils appstream lintian
  clang libclang-rt-dev clang-format
  brotli webp firefox-esr webkit2gtk-driver gir1.2-webkit2-4.1 python3-gi
  zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
# Passed on the command line: sudo drops exported variables, and apt must never stop to ask.
APT=(env DEBIAN_FRONTEND=noninteractive apt-get)
$SUDO "${APT[@]}" update
$SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
