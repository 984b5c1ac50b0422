#!/usr/bin/env bash
# Installs the project into a temporary prefix, builds the README's embedding example against the
# installed package and runs it; then runs the installed program moved elsewhere, which must find
# its resources beside itself. Usage: tests/install/consume.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
build="${1:-$top/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
# The README's embedding example, as written there: its CMakeLists.txt and main.cpp.
mkdir "$work/example"
readme_block() { # the first block of language $1 in the README's embedding section
  awk -v lang="$1" '/^## Embedding/ { on = 1 } on && /^## / && !/^## Embedding/ { on = 0 }
    on && $0 == "```" lang { copy = 1; next } copy && /^```/ { exit } copy { print }' "$top/README.md"
}
readme_block cmake >"$work/example/CMakeLists.txt"
readme_block cpp >"$work/example/main.cpp"
cmake -S "$work/example" -B "$work/example/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example/build" -j 2 >/dev/null
"$work/example/build/my-host" >"$work/example/out"
grep -qx 'view frame: 1' "$work/example/out" &&
  grep -q 'check "checkViewFrame_dialog" @0,1 title="Display the view frame" \[x\]' "$work/example/out" || {
  echo "the README's embedding example did not show the page and write its setting:" >&2
  cat "$work/example/out" >&2
  exit 1
}

# A relocated installation still finds its catalogs without any environment.
mv "$work/prefix" "$work/moved"
version="$(env -u ZEP_RESOURCES "$work/moved/bin/drafting-options" --version)"
grep -qx "resources: $work/moved/share/drafting-options" <<<"$version" || {
  echo "the moved program did not find its resources beside itself: $version" >&2
  exit 1
}
env -u ZEP_RESOURCES HOME="$work" "$work/moved/bin/drafting-options" --settings "$work/s.json" show general |
  grep -q "Display the view frame"
echo "install and consume: ok"
