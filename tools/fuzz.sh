#!/bin/sh
# A long fuzzing run of the real editor: builds the normal and the sanitizer
# binary when needed and feeds each with generated command files, key
# definition files and ruler files.
#   tools/fuzz.sh [RUNS [SEED]]      RUNS inputs per kind and binary (default 2000)
# Failing inputs are saved under fuzz-findings/ in the build directories.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-2000}
seed=${2:-$(date +%s)}
status=0
for dir in build build-asan; do
  extra=""
  [ "$dir" = build-asan ] && extra="-DLUMO_SANITIZE=ON"
  cmake -S "$top" -B "$top/$dir" -DLUMO_TESTS=ON $extra >/dev/null
  cmake --build "$top/$dir" --target lumo -j"$(nproc)" >/dev/null
  python3 "$top/tests/fuzz/lumo_fuzz.py" --binary "$top/$dir/lumo" --runs "$runs" --seed "$seed" \
    --shorten-all --findings "$top/$dir/fuzz-findings" || status=1
done
exit $status
