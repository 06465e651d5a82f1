#!/usr/bin/env bash
# Times two loops as whole processes: a counter and a procedure call, each a
# million rounds, once as a quest played by `lumbrix --text` and once as the
# same program in Lua 5.4 with the variable held in a table. The runs take
# turns (quest, Lua, quest, Lua, ...); the best time of each and the ratio
# are printed. Not a test: it says nothing about success, it only measures.
#
# usage: bench/compare-lua.sh [LUMBRIX] [RUNS]
#   LUMBRIX  the player to time (default: build/lumbrix beside this folder)
#   RUNS     runs of each program (default 7)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
player="${1:-$here/../build/lumbrix}"
runs="${2:-7}"
rounds=1000000

lua="$(command -v lua5.4 || true)"
if [[ -z "$lua" ]]; then
    echo "compare-lua: lua5.4 is not installed; nothing compared (apt-get install lua5.4)"
    exit 0
fi
if [[ ! -x "$player" ]]; then
    echo "compare-lua: no player at $player; build it first (ninja -C build lumbrix)" >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/compare-lua.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cat >"$work/count.qst" <<EOF
:start
i = 0
:loop
i = i + 1
if i < $rounds then goto loop
pln #i\$
end
EOF

cat >"$work/count.lua" <<EOF
local vars = {}
vars.i = 0
::loop::
vars.i = vars.i + 1
if vars.i < $rounds then goto loop end
print(vars.i)
EOF

cat >"$work/proc.qst" <<EOF
:start
i = 0
:loop
proc step
if i < $rounds then goto loop
pln #i\$
end
:step
i = i + 1
end
EOF

cat >"$work/proc.lua" <<EOF
local vars = {}
vars.i = 0
local function step()
    vars.i = vars.i + 1
end
::loop::
step()
if vars.i < $rounds then goto loop end
print(vars.i)
EOF

# Seconds one run takes, wall clock; the program's output must be the count.
time_run() {
    local start end out
    start=$(date +%s%N)
    out="$("$@" </dev/null 2>&1)"
    end=$(date +%s%N)
    if [[ "$out" != *"$rounds"* ]]; then
        echo "compare-lua: '$*' printed no $rounds: $out" >&2
        exit 1
    fi
    echo $(((end - start) / 1000))
}

# Microseconds as seconds with three decimals.
seconds() {
    awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'
}

printf '%-10s %12s %12s %8s   (best of %d runs, wall seconds)\n' loop lumbrix lua5.4 ratio "$runs"
for name in count proc; do
    best_quest=0
    best_lua=0
    for ((run = 0; run < runs; ++run)); do
        t=$(time_run "$player" --text "$work/$name.qst")
        ((best_quest == 0 || t < best_quest)) && best_quest=$t
        t=$(time_run "$lua" "$work/$name.lua")
        ((best_lua == 0 || t < best_lua)) && best_lua=$t
    done
    ratio=$(awk -v a="$best_quest" -v b="$best_lua" 'BEGIN { printf "%.1f", a / b }')
    printf '%-10s %12s %12s %7sx\n' "$name" "$(seconds "$best_quest")" "$(seconds "$best_lua")" \
        "$ratio"
done
