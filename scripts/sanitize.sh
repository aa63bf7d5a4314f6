#!/usr/bin/env bash
# The sanitizer build: the game and the suites that cover its risky code built again in
# build-sanitize with -fsanitize=address,undefined (with clang when it is installed, which also
# builds the fuzz targets of tests/fuzz and runs each for 20 s), and any sanitizer report from any
# process (the suites, the game they start, the fuzzers) fails the run. It uses the pictures and
# sounds the main build generated, so scripts/build.sh runs first.
#
# The suites: everything that reads what comes from outside or writes the player's data
# (persistence, the rules core with the board reader, the engine with the script parser, the
# services with their databases, start-up) and the durability suite, which runs the sanitized game
# itself through won, lost and new matches, a cold start and a broken install. The screen suites
# are left to the main build: on two cores their sanitized build alone would cost more minutes
# than CI has to spare, and the game binary the durability suite drives runs the same screens.
# FORTLINK_SANITIZE_ALL=1 builds and runs every suite.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d build/resources ]; then
  echo "sanitize: build/resources is missing; run scripts/build.sh first" >&2
  exit 1
fi
lines=-g1
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  export CC=clang CXX=clang++
  lines=-gline-tables-only
else
  echo "sanitize: no clang, so no fuzz targets; the suites are built with the default compiler"
fi
source scripts/preset-folder.sh
preset_folder build-sanitize
mkdir -p build-sanitize
ln -sfn ../build/resources build-sanitize/resources
# -O1 with line tables only: the sanitizers' stacks still name file and line, and the build is
# far cheaper than the main build's -O2 -g.
cmake --preset sanitize \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 $lines -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 $lines -DNDEBUG" >/dev/null
if [ "${FORTLINK_SANITIZE_ALL:-0}" = 1 ]; then
  cmake --build build-sanitize -j"$(nproc)"
else
  targets=(fortlink fortlink_sync_shim fortlink_fault_shim fortlink_tests_persistence fortlink_tests_match_core
           fortlink_tests_engine fortlink_tests_services fortlink_tests_app fortlink_tests_durability)
  if [ "${CXX:-}" = clang++ ]; then targets+=(fuzz_record fuzz_board fuzz_savedMatch fuzz_script); fi
  cmake --build build-sanitize -j"$(nproc)" --target "${targets[@]}"
fi

reports="$PWD/build-sanitize/reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
# Two checks look at what the art generator and the installer wrote; this build makes neither
# (its pictures are the main build's), and the main build runs them.
# Suites that were not built here leave a NOT_BUILT placeholder, which is not a failure.
skip='^(Pictures\.EveryLinkShowsAsARoadOnItsBoardPicture|InstallTest\.)|_NOT_BUILT'
status=0
(cd build-sanitize && ctest --output-on-failure --no-tests=error -j"$(nproc)" -E "$skip") || status=1
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/* >&2
  echo "sanitize: the sanitizers reported the faults above" >&2
  status=1
fi
exit $status
