#!/bin/bash
# Simulated matches of two builds side by side, in one run:
#
#   bench/matchSideBySide.sh BEFORE_FORTLINK AFTER_FORTLINK [ROUNDS]
#
# 1. The same seed must give the same matches: 1000 matches on maps 6, 7 and 13 with
#    `fortlink simulate --log`, whose logs must be byte-identical; and 300 on map 7 with four
#    colours at easy (handicapped dice) and at hard (the computer's terms read the scores).
# 2. Speed: ROUNDS (default 5) alternating runs of 10000 matches on map 7 and on map 13; the best
#    matches per second of each build (the run least disturbed by the rest of the machine) and
#    their ratio.
set -euo pipefail
before=$1
after=$2
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for map in 6 7 13; do
    "$before" simulate --map "$map" --matches 1000 --seed 42 --log "$work/before-$map.log" > /dev/null
    "$after" simulate --map "$map" --matches 1000 --seed 42 --log "$work/after-$map.log" > /dev/null
    if cmp -s "$work/before-$map.log" "$work/after-$map.log"; then
        echo "map $map: 1000 matches, logs byte-identical ($(wc -c < "$work/after-$map.log") bytes)"
    else
        echo "map $map: LOGS DIFFER" && exit 1
    fi
done

for difficulty in 0 2; do
    four=(--map 7 --matches 300 --seed 5 --difficulty "$difficulty" --slots computer,computer,computer,none,none)
    "$before" simulate "${four[@]}" --log "$work/before-d$difficulty.log" > /dev/null
    "$after" simulate "${four[@]}" --log "$work/after-d$difficulty.log" > /dev/null
    if cmp -s "$work/before-d$difficulty.log" "$work/after-d$difficulty.log"; then
        echo "map 7, four colours, difficulty $difficulty: 300 matches, logs byte-identical ($(wc -c < "$work/after-d$difficulty.log") bytes)"
    else
        echo "map 7, four colours, difficulty $difficulty: LOGS DIFFER" && exit 1
    fi
done

rate() { "$1" simulate --map "$2" --matches 10000 --seed 7 | sed -n 's/.*"matchesPerSecond": \([0-9.]*\).*/\1/p'; }
for map in 7 13; do
    b=0
    a=0
    for _ in $(seq "$rounds"); do
        b=$(printf '%s\n%s\n' "$b" "$(rate "$before" "$map")" | sort -g | tail -1)
        a=$(printf '%s\n%s\n' "$a" "$(rate "$after" "$map")" | sort -g | tail -1)
    done
    awk -v m="$map" -v b="$b" -v a="$a" 'BEGIN {
        printf "map %s: before %.0f matches/s (%.1f us each), after %.0f matches/s (%.1f us each), %.2fx\n",
               m, b, 1e6 / b, a, 1e6 / a, a / b }'
done
