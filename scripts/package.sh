#!/usr/bin/env bash
# Builds the Debian package ./fortlink_<version>_<arch>.deb: installs what is missing, builds
# the game in ./build-package with Debian's hardening flags and its games layout (/usr/games,
# /usr/share/games), packs it with CPack, and checks it with lintian (any error fails).
#   Then:  sudo apt-get install ./fortlink_*.deb
# JOBS=N limits the build to N parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# The flags Debian builds its packages with, all hardening on (bindnow included).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

source scripts/preset-folder.sh
preset_folder build-package
cmake --preset package >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}"
rm -f build-package/fortlink_*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/fortlink_*.deb)
rm -f ./fortlink_*.deb
cp "$deb" .
deb=$(basename "$deb")

echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --info "$deb"
if command -v lintian >/dev/null 2>&1; then
  # Informational tags are listed too; only errors fail the package.
  status=0
  lintian --display-info --fail-on error "$deb" >build-package/lintian.txt 2>&1 || status=$?
  echo "lintian:"
  grep -v "running with root privileges" build-package/lintian.txt || echo "  (nothing to report)"
  if [ "$status" -ne 0 ]; then echo "package: lintian found errors in $deb" >&2; exit 1; fi
fi
