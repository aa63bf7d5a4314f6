#!/bin/sh
# Fails when a source file includes a header of a layer above its own (or of a layer beside it
# that its build target does not link). Usage: layer-check.sh [SRC_DIR]
#
# Layers, lowest first; each may include only what is below it:
#   engine basics (log, files, random, alerts, app events, clock, system, wall clock,
#                  number text, digest)
#   engine (no SDL) | engine/sdl, engine/web (the backends: only they include SDL)
#   persistence -> match (the rules) -> presentation | services -> screens -> matchscreen -> tutorial -> app
#   match -> boardart (the board painter) -> screens
#   match -> online's protocol (Protocol, SeedDice, MatchReplay) -> online -> screens
#   match, persistence, online's protocol -> server (fortlink-server; nothing of the game above them)
cd "${1:-$(dirname "$0")/../src}" || exit 2

BASICS='engine/(Log|Files|Random|Alerts|AppEvents|Clock|System|EpochTime|NumberText|Digest)\.h'
HIGH='persistence|match|boardart|matchscreen|presentation|services|screens|tutorial|app|online|server'
PROTOCOL='online/(Protocol|SeedDice|MatchReplay)\.h'

# bad DIR REGEX [EXCLUDE-DIR...]: the includes in DIR's files matching REGEX.
bad() {
    dir=$1 re=$2
    shift 2
    ex=
    for d in "$@"; do ex="$ex --exclude-dir=$d"; done
    # shellcheck disable=SC2086
    grep -rnE $ex "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($re)" "$dir" --include='*.h' --include='*.cpp'
}

{
    # SDL is seen only by the backends.
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' . --include='*.h' --include='*.cpp' |
        grep -vE '^\./engine/(sdl|web)/'
    bad engine "($HIGH)/|engine/(sdl|web)/" sdl web
    # The web build's SDL backend runs its loop through engine/web (its target links that one);
    # engine/web itself knows nothing of SDL.
    bad engine/sdl "($HIGH)/"
    [ -d engine/web ] && bad engine/web "($HIGH)/|engine/sdl/"
    # The basics, the stores and the rules use nothing of the engine but the basics.
    for f in Log Files Random Alerts AppEvents EpochTime NumberText Digest; do
        for e in h cpp; do
            [ -f engine/$f.$e ] && grep -HnE '#[[:space:]]*include[[:space:]]*"engine/' engine/$f.$e | grep -vE "\"$BASICS\""
        done
    done
    bad persistence "(match|boardart|matchscreen|presentation|services|screens|tutorial|app|online|server)/|engine/" | grep -vE "\"$BASICS\""
    bad match "(boardart|matchscreen|presentation|services|screens|tutorial|app|online|server)/|engine/" |
        grep -vE "\"$BASICS\""
    [ -d online ] && bad online "(boardart|presentation|services|screens|matchscreen|tutorial|app|server)/|engine/(sdl|web)/"
    # The protocol is shared with the match server: the rules and the engine's basics only.
    for f in Protocol SeedDice MatchReplay; do
        for e in h cpp; do
            [ -f online/$f.$e ] && grep -HnE '#[[:space:]]*include[[:space:]]*"(engine|online|persistence)/' online/$f.$e |
                grep -vE "\"($BASICS|$PROTOCOL)\""
        done
    done
    [ -d server ] && bad server "(boardart|matchscreen|presentation|services|screens|tutorial|app|online)/|engine/" |
        grep -vE "\"($BASICS|$PROTOCOL)\""
    # The painter sees the rules' boards and cairo, nothing of the engine or the game above it.
    [ -d boardart ] && bad boardart "(persistence|matchscreen|presentation|services|screens|tutorial|app|online|server|engine)/"
    bad presentation "(boardart|services|screens|matchscreen|tutorial|app|online|server)/|engine/(sdl|web)/"
    bad services "(boardart|presentation|screens|match|matchscreen|tutorial|app|online|server)/|engine/(sdl|web)/"
    bad screens "(matchscreen|tutorial|app|server)/|engine/(sdl|web)/"
    bad matchscreen "(tutorial|app)/|engine/(sdl|web)/"
    bad tutorial "app/|engine/(sdl|web)/"
} | grep . && { echo "layer check: the includes above point up a layer" >&2; exit 1; }
exit 0
