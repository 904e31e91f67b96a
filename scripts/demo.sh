#!/usr/bin/env bash
# Installs what is missing, builds, starts a local demo central database
# (MariaDB on 127.0.0.1 with the demo company), points the app at it and
# starts the app. Sign in with vendedor@demo.com.br / demo123.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
DEMO="${DEMO_DIR:-$ROOT/.demo}"

bash "$ROOT/scripts/instalar-dependencias.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"

mkdir -p "$DEMO"
# The server's settings, the password included, come back as export lines.
eval "$(bash "$ROOT/scripts/central-db.sh" start --dir "$DEMO/central" --db mirto --demo)"
# The demo company's device gets the company's own account: a schema of
# views that shows only its rows, reached over TLS verified against the
# server's test authority (replaces the settings above).
eval "$(bash "$ROOT/scripts/central-db.sh" company --dir "$DEMO/central" --db mirto --cnpj 27450318000120)"

# The demo's settings file; the password stays out of it and reaches the
# app through the environment only.
cat > "$DEMO/mirto.ini" <<INI
[central]
ServidorRemoto=$MIRTO_SERVIDOR_REMOTO
PortaRemota=$MIRTO_PORTA_REMOTA
BancoRemoto=$MIRTO_BANCO_REMOTO
UsuarioRemoto=$MIRTO_USUARIO_REMOTO
UsarTLS=sim
ArquivoCA=$MIRTO_CA_REMOTA
NomeServidorTLS=127.0.0.1
EnderecoTesteInternet=127.0.0.1
PortaTesteInternet=$MIRTO_PORTA_REMOTA
INI
export MIRTO_CONFIG="$DEMO/mirto.ini"
export MIRTO_SENHA_REMOTA

echo "Banco central de demonstração em 127.0.0.1:$MIRTO_PORTA_REMOTA (pare com: scripts/central-db.sh stop --dir $DEMO/central)"
echo "Entre com: vendedor@demo.com.br / demo123"
# The app finds its database in bd/ under the folder it starts from.
cd "$BUILD/bin"
exec ./mirto_vendas "$@"
