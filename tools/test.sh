#!/bin/sh
# Installs what the tests need when it is missing, builds everything and runs
# every test.  With LUMO_SANITIZE=1 it builds into build-asan with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
need=""
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
pkg-config --exists vterm 2>/dev/null || need="$need libvterm-dev"
command -v cmake >/dev/null || need="$need cmake"
command -v g++ >/dev/null || need="$need g++"
command -v make >/dev/null || need="$need make"
command -v pkg-config >/dev/null || need="$need pkg-config"
if [ -n "$need" ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
fi
if [ "${LUMO_SANITIZE:-0}" = 1 ]; then
  dir="$top/build-asan"; extra="-DLUMO_SANITIZE=ON"
else
  dir="$top/build"; extra=""
fi
cmake -S "$top" -B "$dir" -DLUMO_TESTS=ON $extra >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
ctest --output-on-failure -j"$(nproc)"
