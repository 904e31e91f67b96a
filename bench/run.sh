#!/usr/bin/env bash
# Times the main menu's sync sequence at several sizes against a throwaway
# central MariaDB server started for the run and removed afterwards, and
# prints the figures of every size side by side: the bulk-copy floor, the
# first full download, the second run with nothing changed, the order upload
# on loopback and through a relay adding 25 ms each way, the peak memory and
# the download's cost per row.
#
#   bench/run.sh [BUILD_DIR]        (default: ./build)
#
# ESCALAS (default "0.06 1.0 4.0") sets the sizes: 1.0 is 20,000 customers
# with a telephone and an e-mail each, 50,000 products, 10 price tables,
# 50,000 fixed prices and 10,000 receivables centrally (169,010 rows down)
# and 1,000 pending orders with 10,000 lines on the device; 0.06 moves about
# 10,000 rows down, 4.0 about 676,000. The orders go through the delaying
# relay at the size PROXY_ESCALA (default 1.0): PROXY_PEDIDOS (default 1000,
# 10 lines each) of them; 0 skips it. The whole run takes about ten minutes
# on two cores. Build the target first:
#   cmake --build BUILD_DIR --target bench_sinc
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
MIRTO_BENCH_PID_CENTRAL=$(tr -dc '0-9' <"$WORK/central/mariadbd.pid")
export MIRTO_BENCH_PID_CENTRAL

resumos=$WORK/resumos
: > "$resumos"
for escala in ${ESCALAS:-0.06 1.0 4.0}; do
  pedidos=0
  if awk -v a="$escala" -v b="${PROXY_ESCALA:-1.0}" 'BEGIN { exit !(a + 0 == b + 0) }'; then
    pedidos=${PROXY_PEDIDOS:-1000}
  fi
  "$BIN" --escala "$escala" --proxy-pedidos "$pedidos" --fonte "$ROOT" --modelo "$BUILD/bd-template/mirto.s3db" \
    --trabalho "$WORK" | tee "$WORK/saida"
  grep '^RESUMO;' "$WORK/saida" >> "$resumos" || true
  echo
done

# One column per size. Fields of a RESUMO line: scale, rows down, floor
# before, floor after, first download, second run, its downloads, upload on
# loopback, rows up, upload through the relay, rows through it, peak memory,
# memory above the start, orders through the relay, processor seconds (this
# process and the server) of the two floors, the first download and the
# second run's downloads.
awk -F';' '
  { n++; for (i = 2; i <= NF; i++) v[n, i] = $i }
  function piso(j) { return (v[j, 4] + v[j, 5]) / 2 }
  function cpuPiso(j) { return (v[j, 16] + v[j, 17]) / 2 }
  function valor(c, j) {
    if (c == "escala") return v[j, 2] "x"
    if (c == "linhas") return v[j, 3]
    if (c == "piso") return sprintf("%.1f s", piso(j))
    if (c == "pisos") return sprintf("%.1f / %.1f s", v[j, 4], v[j, 5])
    if (c == "descida") return sprintf("%.1f s (%.2fx)", v[j, 6], v[j, 6] / piso(j))
    if (c == "segunda") return sprintf("%.1f s", v[j, 7])
    if (c == "segundaDescida") return sprintf("%.1f s (%.2fx)", v[j, 8], v[j, 8] / v[j, 6])
    if (c == "subida") return sprintf("%.1f s (%d)", v[j, 9], v[j, 10])
    if (c == "proxy") return v[j, 12] > 0 ? sprintf("%.1f s (%d)", v[j, 11], v[j, 12]) : "-"
    if (c == "pico") return sprintf("%.1f MB", v[j, 13])
    if (c == "acima") return sprintf("%.1f MB", v[j, 14])
    if (c == "cpuPiso") return sprintf("%.1f s", cpuPiso(j))
    if (c == "cpuDescida") return sprintf("%.1f s (%.2fx)", v[j, 18], v[j, 18] / cpuPiso(j))
    if (c == "cpuSegunda") return sprintf("%.1f s (%.2fx)", v[j, 19], v[j, 19] / v[j, 18])
    if (c == "custo") return sprintf("%.1f us", v[j, 6] * 1e6 / v[j, 3])
    if (c == "custoPiso") return sprintf("%.1f us", piso(j) * 1e6 / v[j, 3])
  }
  function linha(rotulo, c,   j, s) {
    s = sprintf("%-44s", rotulo)
    for (j = 1; j <= n; j++) s = s sprintf("%20s", valor(c, j))
    print s
  }
  END {
    if (n == 0) exit
    print "resumo (descidas: todas as da execução do menu; entre parênteses a razão, ou as linhas)"
    linha("escala", "escala")
    linha("linhas baixadas", "linhas")
    linha("piso: cópia direta (média)", "piso")
    linha("piso antes / depois das execuções", "pisos")
    linha("primeira descida completa (x piso)", "descida")
    linha("segunda execução, nada mudou", "segunda")
    linha("  suas descidas (x primeira descida)", "segundaDescida")
    linha("processador: piso (média)", "cpuPiso")
    linha("processador: primeira descida (x piso)", "cpuDescida")
    linha("processador: segunda, descidas (x primeira)", "cpuSegunda")
    linha("subida no loopback (linhas)", "subida")
    linha("subida pelo proxy de 25 ms (linhas)", "proxy")
    linha("pico de memória das duas execuções", "pico")
    linha("  acima do início", "acima")
    linha("custo por linha da primeira descida", "custo")
    linha("custo por linha do piso", "custoPiso")
  }' "$resumos"
