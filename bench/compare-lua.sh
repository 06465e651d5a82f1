#!/usr/bin/env bash
# Times two loops as whole processes: a counter and a procedure call, each a
# million rounds, once as a quest played by `lumbrix --text` and once as the
# same program in Lua 5.4 with the variable held in a table. The runs take
# turns (quest, Lua, quest, Lua, ...); the best wall-clock time of each, the
# best CPU time (user and system) and their ratios are printed: on a busy
# machine the CPU times are the steadier figures. Not a test: it says nothing about success, it only measures.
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

# Wall and CPU (user + system) seconds of one run, on one line; the
# program's output must be the count.
time_run() {
    local out times
    out="$work/out"
    times="$( { TIMEFORMAT='%R %U %S'; time "$@" </dev/null >"$out" 2>&1; } 2>&1)"
    if ! grep -q "$rounds" "$out"; then
        echo "compare-lua: '$*' printed no $rounds: $(head -c 300 "$out")" >&2
        exit 1
    fi
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$times"
}

# The smaller of two numbers ("" counts as none).
least() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'
}

printf 'best of %d runs each, in turns; seconds of the whole process\n' "$runs"
printf '%-6s %10s %10s %7s   %10s %10s %7s\n' loop "lumbrix" "lua5.4" ratio "cpu:lumbrix" "lua5.4" ratio
for name in count proc; do
    wall_quest="" cpu_quest="" wall_lua="" cpu_lua=""
    for ((run = 0; run < runs; ++run)); do
        read -r wall cpu < <(time_run "$player" --text "$work/$name.qst")
        wall_quest=$(least "$wall_quest" "$wall")
        cpu_quest=$(least "$cpu_quest" "$cpu")
        read -r wall cpu < <(time_run "$lua" "$work/$name.lua")
        wall_lua=$(least "$wall_lua" "$wall")
        cpu_lua=$(least "$cpu_lua" "$cpu")
    done
    awk -v n="$name" -v wq="$wall_quest" -v wl="$wall_lua" -v cq="$cpu_quest" -v cl="$cpu_lua" \
        'function ratio(a, b) { return b > 0 ? sprintf("%.1fx", a / b) : "-" }
         BEGIN { printf "%-6s %10.3f %10.3f %7s   %10.3f %10.3f %7s\n",
                 n, wq, wl, ratio(wq, wl), cq, cl, ratio(cq, cl) }'
done
