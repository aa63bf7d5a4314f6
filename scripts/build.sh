#!/usr/bin/env bash
# Configures and builds Fortlink in ./build (Release with debug info), using every core.
set -euo pipefail
cd "$(dirname "$0")/.."
# Ninja when it is installed (scripts/install-deps.sh installs it): it starts a layer's files as
# soon as their own inputs are ready, where Makefiles wait for each library below to be archived.
# A build folder keeps the generator it was first configured with.
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
