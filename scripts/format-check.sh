#!/bin/sh
# Fails when a C or C++ file of the repository differs from what the root .clang-format makes of
# it, and names each such file. Usage: format-check.sh [REPO_DIR]
# Fix with: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
cd "${1:-$(dirname "$0")/..}" || exit 2
command -v clang-format >/dev/null 2>&1 || { echo "format check: clang-format is not installed" >&2; exit 77; }
bad=0
for f in $(git ls-files '*.cpp' '*.h' '*.c' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h' -o -name '*.c'); do
    case "$f" in tests/fuzz/corpus/*) continue ;; esac
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
        echo "format check: $f differs from .clang-format"
        bad=1
    fi
done
[ "$bad" = 0 ] || { echo "format check: run clang-format -i on the files above" >&2; exit 1; }
exit 0
