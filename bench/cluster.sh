#!/usr/bin/env bash
# The sync benchmark of bench/run.sh against a throwaway three-node MariaDB
# Galera cluster on loopback (scripts/central-cluster.sh) instead of a single
# server, started for the run and removed afterwards. Every write the
# benchmark makes is certified and copied to the three servers before its
# commit returns, so the figures show what the cluster costs beside the
# single server's (run both with the same ESCALAS).
#
#   bench/cluster.sh [BUILD_DIR]        (default: ./build)
#
# ESCALAS and PROXY_PEDIDOS as in bench/run.sh. The benchmark connects to
# the first server; the other two receive every change through the cluster.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BIN=$BUILD/bin/bench_sinc
[ -x "$BIN" ] || { echo "bench_sinc not found in $BUILD/bin; run: cmake --build $BUILD --target bench_sinc" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirto-bench-cluster.XXXXXX")
cleanup() {
  bash "$ROOT/scripts/central-cluster.sh" stop --dir "$WORK/cluster" --purge >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The settings (the password included) go to this shell's environment only.
settings=$(bash "$ROOT/scripts/central-cluster.sh" start --dir "$WORK/cluster")
eval "$settings"
echo "cluster: $MIRTO_SERVIDORES_REMOTOS"

for escala in ${ESCALAS:-0.25 1.0}; do
  "$BIN" --escala "$escala" --proxy-pedidos "${PROXY_PEDIDOS:-1000}" --fonte "$ROOT" --modelo "$BUILD/bd-template/mirto.s3db" --trabalho "$WORK"
  echo
done
