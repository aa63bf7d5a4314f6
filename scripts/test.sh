#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The web build's phone test (CTest WebPhone) runs where the web build's tools are installed and
# is skipped elsewhere. FORTLINK_WEB=1 installs them and builds its libraries first: about 17
# minutes more on 2 cores the first time (7.5 of them the libraries, which are then cached).
if [ "${FORTLINK_WEB:-0}" = 1 ]; then ./scripts/web-deps.sh; fi
./scripts/build.sh
cd build
# A build without tests (FORTLINK_TESTS=OFF left in the cache) must not pass as green.
ctest --output-on-failure --no-tests=error -j"$(nproc)"
cd ..
# The same suites again under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers.
./scripts/sanitize.sh
