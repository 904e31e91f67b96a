#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-test}"

bash "$ROOT/scripts/instalar-dependencias.sh"
rm -rf "$BUILD"
# Optimised as the app is, without the debug information that slowed every
# compile and link (a failing test prints its own file and line).
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build "$BUILD" -j"$(nproc)"
cd "$BUILD"
# Two at a time: the central tests each get their own schema (the cluster
# tests hold a lock of their own), and the fault matrix, the longest test,
# runs beside the rest instead of after it.
ctest --output-on-failure --no-tests=error -j2
