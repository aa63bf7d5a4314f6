#!/usr/bin/env bash
# Plays one computer-only match on each of N generated boards of every size, and the same number
# of matches over the shipped maps, and prints for each: colour 1's win rate, stalemates and
# matches still open at the turn limit. A balance figure for the closing note, not a test.
#   bench/generatedBoards.sh [FORTLINK_BINARY] [N=1000] [SLOTS=computer,computer,computer,none,none]
set -euo pipefail
bin=${1:-build/fortlink}
n=${2:-1000}
slots=${3:-computer,computer,computer,none,none}
jobs=${JOBS:-4}
tally() {  # reads summaries (one JSON per line) and prints the totals
    python3 -c '
import json, sys
m = w = st = un = 0
for line in sys.stdin:
    s = json.loads(line)
    m += s["matches"]; w += s["results"]["win"]; st += s["stalemates"]; un += s["unfinished"]
print(f"{sys.argv[1]:>8}: {m} matches, colour 1 wins {100.0 * w / m:.1f} %, stalemates {st}, unfinished {un}")
' "$1"
}
for size in S M L; do
    # One write per summary line (well under the pipe's atomic size), so parallel runs never mix.
    seq 1 "$n" | xargs -P "$jobs" -I{} sh -c "line=\$('$bin' simulate --board $size-{} --slots $slots --matches 1 --seed {} | tr -d '\n'); printf '%s\n' \"\$line\"" |
        tally "$size"
done
maps=(1 3 6 7 9 10 13 14 15 16 17 20 24 27 30)
per=$(((n + ${#maps[@]} - 1) / ${#maps[@]}))
for m in "${maps[@]}"; do
    "$bin" simulate --map "$m" --slots "$slots" --matches "$per" --seed 1 | tr -d '\n'
    echo
done | tally shipped
