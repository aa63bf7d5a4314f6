#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build
# A build without tests (FORTLINK_TESTS=OFF left in the cache) must not pass as green.
ctest --output-on-failure --no-tests=error -j"$(nproc)"
cd ..
# The same suites again under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers.
./scripts/sanitize.sh
