#!/usr/bin/env bash
# The sanitizer build: the game and its tests built again in build-sanitize with
# -fsanitize=address,undefined (with clang when it is installed, which also builds the fuzz
# targets of tests/fuzz and runs each for 20 s), every suite run there, and any sanitizer report
# from any process (the suites, the game they start, the fuzzers) fails the run. It uses the
# pictures and sounds the main build generated, so scripts/build.sh runs first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d build/resources ]; then
  echo "sanitize: build/resources is missing; run scripts/build.sh first" >&2
  exit 1
fi
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  export CC=clang CXX=clang++
else
  echo "sanitize: no clang, so no fuzz targets; the suites are built with the default compiler"
fi
mkdir -p build-sanitize
ln -sfn ../build/resources build-sanitize/resources
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFORTLINK_SANITIZE=ON \
  -DFORTLINK_ASSETS=OFF -DFORTLINK_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"

reports="$PWD/build-sanitize/reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
# Two checks look at what the art generator and the installer wrote; this build makes neither
# (its pictures are the main build's), and the main build runs them.
skip='^(Pictures\.EveryLinkShowsAsARoadOnItsBoardPicture|InstallTest\.)'
status=0
(cd build-sanitize && ctest --output-on-failure --no-tests=error -j"$(nproc)" -E "$skip") || status=1
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/* >&2
  echo "sanitize: the sanitizers reported the faults above" >&2
  status=1
fi
exit $status
