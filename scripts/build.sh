#!/usr/bin/env bash
# Configures and builds Fortlink in ./build (the `native` preset: Release with debug info, Ninja),
# using every core.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/preset-folder.sh
preset_folder build
cmake --preset native >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}"
