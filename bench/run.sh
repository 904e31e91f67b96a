#!/usr/bin/env bash
# Times the main menu's sync sequence at two sizes against a throwaway
# central MariaDB server started for the run and removed afterwards: the
# bulk-copy floor, the first and second runs, the order upload on loopback
# and through a relay adding 25 ms each way, and the peak memory of the run.
#
#   bench/run.sh [BUILD_DIR]        (default: ./build)
#
# ESCALAS="0.25 1.0" sets the sizes (1.0: 20,000 customers with a telephone
# and an e-mail each, 50,000 products, 10 price tables, 50,000 fixed prices,
# 10,000 receivables centrally; 1,000 pending orders with 10,000 lines on the
# device). PROXY_PEDIDOS (default 1000, 10 lines each) sets the orders sent
# through the delaying relay; 0 skips it. Build the target first:  cmake --build BUILD_DIR --target bench_sinc
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BIN=$BUILD/bin/bench_sinc
[ -x "$BIN" ] || { echo "bench_sinc not found in $BUILD/bin; run: cmake --build $BUILD --target bench_sinc" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirto-bench.XXXXXX")
cleanup() {
  bash "$ROOT/scripts/central-db.sh" stop --dir "$WORK/central" --purge >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The settings (the password included) go to this shell's environment only.
settings=$(bash "$ROOT/scripts/central-db.sh" start --dir "$WORK/central")
eval "$settings"

for escala in ${ESCALAS:-0.25 1.0}; do
  "$BIN" --escala "$escala" --proxy-pedidos "${PROXY_PEDIDOS:-1000}" --fonte "$ROOT" --modelo "$BUILD/bd-template/mirto.s3db" --trabalho "$WORK"
  echo
done
