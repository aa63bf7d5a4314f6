#!/bin/bash
# How strong the expert is against the hard computer, on paired seeds:
#
#   bench/expertStrength.sh FORTLINK [SEEDS] [JOBS] [MAPS]
#
# For every free board (or the maps listed, comma-separated), four colours (three opponents)
# and two colours (one): SEEDS matches (default 1000) with a hard computer in every seat, then
# the same seeds with the expert in seat 1, then in seat 2, and so on. Every match is played
# until one colour holds every fort (--play-out), so every match has one winner, whichever seat
# it is. Prints a table per board and seat: the seat's win rate with a hard computer in it and
# with the expert, each with its 95 % interval (Wilson), the difference with its 95 % interval
# from the pairs (each seed's outcome for the seat with the expert minus with the hard computer), the
# stalemates and unfinished matches, the expert's luck (captures minus expected captures, as a
# share of its expected captures) and its time per decision (mean and 95th percentile, the
# worst of the runs). JOBS simulations run at once (default 6); run it under `taskset`. A copy of
# the program away from its build folder finds its resources through FORTLINK_RESOURCES=DIR.
set -euo pipefail
fortlink=${1:?usage: bench/expertStrength.sh FORTLINK [SEEDS] [JOBS] [MAPS]}
seeds=${2:-1000}
jobs=${3:-6}
maps=${4:-1,3,6,7,9,10,13,14,15,16,17,20,24,27,30}
exec python3 - "$fortlink" "$seeds" "$jobs" "$maps" <<'EOF'
import json, math, os, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

fortlink, seeds, jobs, maps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
maps = [int(m) for m in maps.split(",")]
layouts = {4: ["computer"] * 3 + ["none"] * 2, 2: ["computer"] + ["none"] * 4}

def run(map_, colours, expert_seat):
    slots = list(layouts[colours])
    first = "computer"
    if expert_seat == 1:
        first = "expert"
    elif expert_seat:
        slots[expert_seat - 2] = "expert"
    out = subprocess.run([fortlink, "simulate", "--map", str(map_), "--difficulty", "2", "--play-out",
                          "--slots", ",".join(slots), "--first", first, "--matches", str(seeds),
                          "--seed", "1", "--winners"] + (["--resources", os.environ["FORTLINK_RESOURCES"]]
                                            if os.environ.get("FORTLINK_RESOURCES") else []), check=True, capture_output=True, text=True).stdout
    return (map_, colours, expert_seat), json.loads(out)

tasks = [(m, p, s) for m in maps for p in (4, 2) for s in range(0, p + 1)]
with ThreadPoolExecutor(jobs) as pool:
    results = dict(pool.map(lambda t: run(*t), tasks))

def wilson(k, n, z=1.96):
    if n == 0:
        return 0, 0, 0
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return p, c - h, c + h

def pct(x):
    return f"{100 * x:5.1f}"

print(f"{seeds} seeds per board and seat; hard computers in the other seats; difficulty 2; plain dice")
for colours in (4, 2):
    print()
    print(f"== {colours} colours ==")
    print("map seat | hard win % [95 %]      | expert win % [95 %]    | diff [95 %]          | stale unfin | luck %  | ms mean p95")
    total = {"hard": 0, "expert": 0, "n": 0, "luckC": 0.0, "luckE": 0.0, "p95": 0.0, "stale": 0, "unfin": 0,
             "worstDiff": 1e9}
    seat_sum = {s: [0, 0, 0] for s in range(1, colours + 1)}
    for m in maps:
        hard = results[(m, colours, 0)]
        for s in range(1, colours + 1):
            exp = results[(m, colours, s)]
            n = hard["matches"]
            kh = hard["colours"][str(s)]["wins"]
            ke = exp["colours"][str(s)]["wins"]
            ph, lh, uh = wilson(kh, n)
            pe, le, ue = wilson(ke, n)
            diff = pe - ph
            # Paired: the same seed with the hard computer and with the expert in the seat.
            pairs = [(we == s) - (wh == s) for we, wh in zip(exp["winners"], hard["winners"])]
            mean = sum(pairs) / n
            var = sum((d - mean) ** 2 for d in pairs) / (n - 1) if n > 1 else 0
            se = math.sqrt(var / n)
            luck = exp["luck"][str(s)]
            lk = (luck["captures"] - luck["expected"]) / luck["expected"] if luck["expected"] else 0
            c = exp["colours"][str(s)]
            stale = exp["stalemates"] + hard["stalemates"]
            unfin = exp["unfinished"] + hard["unfinished"]
            print(f"{m:3d} {s:4d} | {pct(ph)} [{pct(lh)},{pct(uh)}] | {pct(pe)} [{pct(le)},{pct(ue)}] | "
                  f"{100 * diff:+5.1f} [{100 * (diff - 1.96 * se):+5.1f},{100 * (diff + 1.96 * se):+5.1f}] | "
                  f"{exp['stalemates']:2d}/{hard['stalemates']:<2d} {unfin:5d} | {100 * lk:+6.2f}  | "
                  f"{c.get('meanMs', 0):5.2f} {c.get('p95Ms', 0):5.2f}")
            total["hard"] += kh
            total["expert"] += ke
            total["n"] += n
            total["luckC"] += luck["captures"]
            total["luckE"] += luck["expected"]
            total["p95"] = max(total["p95"], c.get("p95Ms", 0))
            total["stale"] += exp["stalemates"]
            total["unfin"] += exp["unfinished"]
            total["worstDiff"] = min(total["worstDiff"], diff)
            seat_sum[s][0] += kh
            seat_sum[s][1] += ke
            seat_sum[s][2] += n
    for s, (kh, ke, n) in seat_sum.items():
        print(f"all seat {s}: hard {pct(kh / n)} %, expert {pct(ke / n)} %, {100 * (ke - kh) / n:+.1f} points")
    n = total["n"]
    print(f"all boards and seats: hard {pct(total['hard'] / n)} %, expert {pct(total['expert'] / n)} % "
          f"({n} matches each); smallest difference of a board and seat {100 * total['worstDiff']:+.1f} points; "
          f"expert stalemates {total['stale']}, unfinished {total['unfin']}; expert luck "
          f"{100 * (total['luckC'] - total['luckE']) / total['luckE']:+.2f} % of expected captures; "
          f"worst p95 per decision {total['p95']:.2f} ms")
EOF
