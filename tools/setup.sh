#!/usr/bin/env bash
# Shared set-up for ./run and ./test: installs missing Debian packages,
# then configures and builds a CMake tree incrementally.
set -euo pipefail

LUMBRIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

lumbrix_missing_packages() {
    local pkg missing=()
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="${pkg//[[:space:]]/}"
        [[ -z "$pkg" ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$pkg")
        fi
    done <"$LUMBRIX_ROOT/tools/packages.txt"
    echo "${missing[@]:-}"
}

lumbrix_install_packages() {
    local missing
    missing="$(lumbrix_missing_packages)"
    [[ -z "${missing// /}" ]] && return 0
    echo "Installing missing packages: $missing" >&2
    # sudo clears the environment, so the setting goes on its command line.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if [[ "$(id -u)" -ne 0 ]]; then
        apt=(sudo "${apt[@]}")
    fi
    "${apt[@]}" update -qq >&2
    # shellcheck disable=SC2086
    "${apt[@]}" install -y -qq --no-install-recommends $missing >&2
}

# lumbrix_build DIR [extra cmake args...]
lumbrix_build() {
    local dir="$1"
    shift
    if [[ ! -f "$LUMBRIX_ROOT/$dir/build.ninja" ]]; then
        cmake -S "$LUMBRIX_ROOT" -B "$LUMBRIX_ROOT/$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$LUMBRIX_ROOT/$dir"
}
