#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-test}"

bash "$ROOT/scripts/instalar-dependencias.sh"
rm -rf "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
cd "$BUILD"
ctest --output-on-failure --no-tests=error -j1
