#!/usr/bin/env bash
# The README's first command as a newcomer runs it: what it prints is the overview, with the
# build quiet (no make directory lines) unless it fails.
# Usage: make_run.sh SOURCE_DIR BUILD_DIR BUILD_TYPE SANITIZE
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg"
unset DRAFTING_OPTIONS_SETTINGS DRAFTING_OPTIONS_ADMIN MAKEFLAGS MAKELEVEL
make -C "$1" --no-print-directory run BUILD="$2" TYPE="$3" SANITIZE="$4" >"$work/out" 2>&1 || {
  cat "$work/out"
  exit 1
}
fail() { echo "make run: $1"; cat "$work/out"; exit 1; }
grep -q "Entering directory\|Leaving directory\|Building CXX" "$work/out" && fail "the build was not quiet"
[ "$(head -n 1 "$work/out")" = "Building drafting-options (log: $2/build.log) ..." ] || fail "no build line first"
[ "$(sed -n 2p "$work/out")" = "Drafting options" ] || fail "the overview does not follow the build line"
grep -q "^Grid  \[grid\]" "$work/out" || fail "the overview lacks the grid page"
echo "make run: quiet build, then the overview"
