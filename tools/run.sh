#!/bin/sh
# Builds the editor when needed and starts it with the shipped key
# definitions, help and rulers (unless LUMO is already set).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$top/build/lumo" ] || [ -n "$(find "$top/src" "$top/CMakeLists.txt" -newer "$top/build/lumo" 2>/dev/null | head -n 1)" ]; then
  cmake -S "$top" -B "$top/build" -DLUMO_TESTS=OFF >/dev/null
  cmake --build "$top/build" --target lumo -j"$(nproc)" >/dev/null
fi
: "${LUMO:=$top/data/}"
export LUMO
exec "$top/build/lumo" "$@"
