#!/usr/bin/env bash
# Throwaway MariaDB server standing in for the central database.
#
# Used by the tests, by CI and for the demo.  Every server lives in a folder
# of its own (data, socket, pid, log, settings), listens on 127.0.0.1 only, on
# a free port, and needs neither systemd nor the system's MariaDB service, so
# several can run side by side.
#
#   central-db.sh start  --dir DIR [--db NAME] [--app-user USER] [--demo] [--reset]
#   central-db.sh stop   --dir DIR [--purge]
#   central-db.sh status --dir DIR
#   central-db.sh load   --dir DIR --db NAME [--demo]
#   central-db.sh company --dir DIR --db NAME --cnpj CNPJ [--schema SCHEMA] [--user USER]
#   central-db.sh company-drop --dir DIR --schema SCHEMA --user USER
#
# start   starts the server of DIR (creating it the first time), creates the
#         database NAME (default "mirto") and the application user (default
#         "mirto_app", password from $MIRTO_SENHA_REMOTA or generated), loads
#         db/central/schema.sql into a new database (and db/central/demo.sql
#         with --demo), then prints the settings as shell "export" lines and
#         writes them to DIR/env.  If the server of DIR is already running it
#         only prints the settings; --reset drops and reloads the database.
#         Typical use:  eval "$(scripts/central-db.sh start --dir /tmp/central)"
# stop    shuts the server of DIR down; --purge also deletes its data.
# status  prints the settings and exits 0 when the server of DIR is running;
#         exits 3 when it is not.
# load    (re)creates database NAME on the running server of DIR with the
#         schema (and the demo data with --demo) and grants it to the
#         application user.
#
# company       provisions one company's own access to database NAME (loaded
#               by start or load): the schema SCHEMA (default NAME_CNPJ)
#               holding, under the same names, an updatable view of each of
#               the twelve tables restricted to the company's rows (WITH CHECK
#               OPTION), and the account USER (default "emp_CNPJ", password
#               from $MIRTO_SENHA_EMPRESA or generated, TLS required) whose
#               rights reach only those views; see db/central/empresa.sql.
#               Prints the account's settings as export lines (the same
#               names as below); a device of that company uses them as its
#               BancoRemoto, UsuarioRemoto and password.  Running it again
#               recreates the views and sets the password anew.
# company-drop  drops the schema SCHEMA and the account USER.
#
# TLS: the first start generates, with openssl, a test certificate authority
# and a server certificate for 127.0.0.1 and localhost signed by it, in
# DIR/tls (ca.pem is the authority a client trusts; the keys stay there),
# and the server accepts TLS on TCP.
#
# The application user may connect from 127.0.0.1 and localhost and has every
# privilege on the main database and on every database whose name starts
# with "mirto_t" (the tests create one fresh database per test).
#
# Settings printed and written to DIR/env, one "export NAME=VALUE" a line
# (VALUE single-quoted only when it holds characters other than letters,
# digits and ._@%+=:,/-):
#   MIRTO_SERVIDOR_REMOTO  MIRTO_PORTA_REMOTA  MIRTO_BANCO_REMOTO
#   MIRTO_USUARIO_REMOTO   MIRTO_SENHA_REMOTA
#   MIRTO_CA_REMOTA        (the test authority's certificate, DIR/tls/ca.pem)
#
# Messages go to stderr; stdout carries only the export lines.

set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$SCRIPT_DIR/.." && pwd)
SCHEMA_SQL=$REPO_DIR/db/central/schema.sql
COMPANY_SQL=$REPO_DIR/db/central/empresa.sql
DEMO_SQL=$REPO_DIR/db/central/demo.sql
TEST_DB_PATTERN='mirto\_t%'   # LIKE pattern of the per-test databases
START_TIMEOUT=60              # seconds to wait for the server to answer

export PATH="$PATH:/usr/sbin:/sbin"

log() { echo "central-db: $*" >&2; }
die() { echo "central-db: error: $*" >&2; exit 1; }

usage() {
  sed -n '2,/^$/{s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}" >&2
  exit "${1:-2}"
}

# --- arguments ---------------------------------------------------------------

[ $# -ge 1 ] || usage
CMD=$1; shift
DIR=""; DB_NAME=""; APP_USER=""; DEMO=0; RESET=0; PURGE=0
CNPJ=""; SCHEMA=""; COMPANY_USER=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir)      [ $# -ge 2 ] || usage; DIR=$2; shift 2 ;;
    --dir=*)    DIR=${1#*=}; shift ;;
    --db)       [ $# -ge 2 ] || usage; DB_NAME=$2; shift 2 ;;
    --db=*)     DB_NAME=${1#*=}; shift ;;
    --app-user) [ $# -ge 2 ] || usage; APP_USER=$2; shift 2 ;;
    --app-user=*) APP_USER=${1#*=}; shift ;;
    --cnpj)     [ $# -ge 2 ] || usage; CNPJ=$2; shift 2 ;;
    --cnpj=*)   CNPJ=${1#*=}; shift ;;
    --schema)   [ $# -ge 2 ] || usage; SCHEMA=$2; shift 2 ;;
    --schema=*) SCHEMA=${1#*=}; shift ;;
    --user)     [ $# -ge 2 ] || usage; COMPANY_USER=$2; shift 2 ;;
    --user=*)   COMPANY_USER=${1#*=}; shift ;;
    --demo)     DEMO=1; shift ;;
    --reset)    RESET=1; shift ;;
    --purge)    PURGE=1; shift ;;
    -h|--help)  usage 0 ;;
    *)          log "unknown option: $1"; usage ;;
  esac
done
case "$CMD" in
  start|stop|status|load|company|company-drop) ;;
  -h|--help|help) usage 0 ;;
  *) log "unknown command: $CMD"; usage ;;
esac
[ -n "$DIR" ] || die "--dir DIR is required"

valid_name() { [[ $1 =~ ^[A-Za-z0-9_]{1,64}$ ]]; }

mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
DATA_DIR=$DIR/data
TMP_DIR=$DIR/tmp
PID_FILE=$DIR/mariadbd.pid
ERROR_LOG=$DIR/mariadbd.err
ENV_FILE=$DIR/env
TLS_DIR=$DIR/tls
CA_FILE=$TLS_DIR/ca.pem

# A Unix socket path is limited to about 100 bytes; deep folders get their
# socket under /tmp instead, under a name derived from the folder.
if [ $(( ${#DIR} + 15 )) -lt 100 ]; then
  SOCKET=$DIR/mariadbd.sock
else
  SOCKET=${TMPDIR:-/tmp}/mirto-central-$(printf '%s' "$DIR" | md5sum | cut -c1-16).sock
fi

if [ "$(id -u)" -eq 0 ]; then
  RUN_AS_OPT=(--user=root)
  ADMIN_USER=root
else
  RUN_AS_OPT=()
  ADMIN_USER=$(id -un)
fi

# --- helpers -----------------------------------------------------------------

# SQL string literal.
sql_str() {
  local s=${1//\\/\\\\}
  s=${s//\'/\'\'}
  printf "'%s'" "$s"
}

# Shell word for an export line.
sh_word() {
  if [[ $1 =~ ^[A-Za-z0-9._@%+=:,/-]+$ ]]; then
    printf '%s' "$1"
  else
    printf "'%s'" "${1//\'/\'\\\'\'}"
  fi
}

# Administrative client over the socket (the OS user's socket-authenticated
# account created by mariadb-install-db).
admin() {
  mariadb --no-defaults --protocol=socket --socket="$SOCKET" -u"$ADMIN_USER" \
    --default-character-set=utf8mb4 --batch --skip-column-names "$@"
}

ping_server() {
  mariadb-admin --no-defaults --protocol=socket --socket="$SOCKET" -u"$ADMIN_USER" \
    --connect-timeout=2 ping >/dev/null 2>&1
}

# Pid of the server of DIR, if its process is alive.
server_pid() {
  [ -s "$PID_FILE" ] || return 1
  local pid
  pid=$(tr -dc '0-9' <"$PID_FILE")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  # Guard against a recycled pid: the process must be a server of this folder.
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--datadir=$DATA_DIR" || return 1
  echo "$pid"
}

is_running() { server_pid >/dev/null && ping_server; }

show_log_tail() {
  if [ -s "$ERROR_LOG" ]; then
    log "last lines of $ERROR_LOG:"
    tail -n 30 "$ERROR_LOG" >&2
  fi
  if [ -s "$DIR/mariadbd.out" ]; then
    tail -n 10 "$DIR/mariadbd.out" >&2
  fi
}

ensure_packages() {
  if command -v mariadbd >/dev/null && command -v mariadb-install-db >/dev/null \
     && command -v mariadb >/dev/null && command -v mariadb-admin >/dev/null; then
    return 0
  fi
  [ "$(id -u)" -eq 0 ] || die "MariaDB is not installed; run as root or: apt-get install -y mariadb-server mariadb-client"
  log "installing mariadb-server and mariadb-client"
  local apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
  if ! DEBIAN_FRONTEND=noninteractive "${apt[@]}" install mariadb-server mariadb-client >&2; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update >&2
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install mariadb-server mariadb-client >&2
  fi
  command -v mariadbd >/dev/null || die "mariadbd still missing after the install"
}

free_port() {
  if command -v python3 >/dev/null; then
    python3 -c 'import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
    return
  fi
  local p
  for _ in $(seq 1 100); do
    p=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"; return
    fi
  done
  die "no free TCP port found"
}

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

new_password() {
  head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-24
}

# Reads the saved settings of DIR (if any) into SAVED_* variables.
read_env_file() {
  SAVED_PORT=""; SAVED_DB=""; SAVED_USER=""; SAVED_PASSWORD=""
  [ -f "$ENV_FILE" ] || return 0
  # shellcheck disable=SC1090  # our own settings file, written below
  SAVED_PORT=$(   ( . "$ENV_FILE"; printf '%s' "${MIRTO_PORTA_REMOTA:-}" ) )
  # shellcheck disable=SC1090
  SAVED_DB=$(     ( . "$ENV_FILE"; printf '%s' "${MIRTO_BANCO_REMOTO:-}" ) )
  # shellcheck disable=SC1090
  SAVED_USER=$(   ( . "$ENV_FILE"; printf '%s' "${MIRTO_USUARIO_REMOTO:-}" ) )
  # shellcheck disable=SC1090
  SAVED_PASSWORD=$( ( . "$ENV_FILE"; printf '%s' "${MIRTO_SENHA_REMOTA:-}" ) )
}

write_env_file() {
  local tmp=$ENV_FILE.tmp
  ( umask 077
    {
      echo "export MIRTO_SERVIDOR_REMOTO=127.0.0.1"
      echo "export MIRTO_PORTA_REMOTA=$PORT"
      echo "export MIRTO_BANCO_REMOTO=$(sh_word "$DB_NAME")"
      echo "export MIRTO_USUARIO_REMOTO=$(sh_word "$APP_USER")"
      echo "export MIRTO_SENHA_REMOTA=$(sh_word "$PASSWORD")"
      echo "export MIRTO_CA_REMOTA=$(sh_word "$CA_FILE")"
    } >"$tmp" )
  mv -f "$tmp" "$ENV_FILE"
}

print_settings() { cat "$ENV_FILE"; }

db_exists() {
  [ "$(admin -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = $(sql_str "$1")")" != 0 ]
}

grant_db() {  # grant_db PATTERN
  admin -e "GRANT ALL PRIVILEGES ON \`$1\`.* TO $(sql_str "$APP_USER")@'127.0.0.1', $(sql_str "$APP_USER")@'localhost';"
}

# Drops and recreates database $1 with the schema, and the demo data if $2 is 1.
load_database() {
  local db=$1 demo=$2
  valid_name "$db" || die "invalid database name: $db"
  log "creating database $db"
  admin -e "DROP DATABASE IF EXISTS \`$db\`; CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;"
  grant_db "$db"
  admin "$db" <"$SCHEMA_SQL" || die "loading $SCHEMA_SQL into $db failed"
  if [ "$demo" = 1 ]; then
    log "loading demo data into $db"
    admin "$db" <"$DEMO_SQL" || die "loading $DEMO_SQL into $db failed"
  fi
}

# Creates or updates the application user and its grants.
setup_app_user() {
  local u p
  u=$(sql_str "$APP_USER"); p=$(sql_str "$PASSWORD")
  admin <<SQL
CREATE USER IF NOT EXISTS $u@'127.0.0.1' IDENTIFIED BY $p;
CREATE USER IF NOT EXISTS $u@'localhost' IDENTIFIED BY $p;
ALTER USER $u@'127.0.0.1' IDENTIFIED BY $p;
ALTER USER $u@'localhost' IDENTIFIED BY $p;
GRANT ALL PRIVILEGES ON \`$TEST_DB_PATTERN\`.* TO $u@'127.0.0.1', $u@'localhost';
FLUSH PRIVILEGES;
SQL
}

init_data_dir() {
  [ -d "$DATA_DIR/mysql" ] && return 0
  log "initialising $DATA_DIR"
  rm -rf "$DATA_DIR"
  mkdir -p "$DATA_DIR"
  if ! mariadb-install-db --no-defaults --datadir="$DATA_DIR" "${RUN_AS_OPT[@]}" \
       --auth-root-authentication-method=socket --skip-test-db \
       >"$DIR/install.log" 2>&1; then
    tail -n 30 "$DIR/install.log" >&2
    rm -rf "$DATA_DIR"
    die "mariadb-install-db failed (log: $DIR/install.log)"
  fi
}

# The test certificate authority and the server's certificate (for 127.0.0.1
# and localhost), made once per folder.
make_tls() {
  [ -s "$CA_FILE" ] && [ -s "$TLS_DIR/server-cert.pem" ] && [ -s "$TLS_DIR/server-key.pem" ] && return 0
  command -v openssl >/dev/null || die "openssl is required for the server's TLS certificates"
  log "generating a test certificate authority and the server certificate in $TLS_DIR"
  rm -rf "$TLS_DIR"
  mkdir -p "$TLS_DIR"
  ( umask 077
    cd "$TLS_DIR"
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
      -subj "/O=Mirto Vendas/CN=Mirto Vendas CA de teste" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout ca-key.pem -out ca.pem
    openssl req -newkey rsa:2048 -nodes -sha256 -subj "/O=Mirto Vendas/CN=127.0.0.1" \
      -keyout server-key.pem -out server.csr
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
      "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 -sha256 \
      -extfile server.ext -out server-cert.pem
    rm -f server.csr server.ext ca.srl
    chmod 644 ca.pem server-cert.pem
  ) >"$DIR/tls.log" 2>&1 || { cat "$DIR/tls.log" >&2; die "generating the TLS certificates failed"; }
}

launch_server() {
  local port=$1
  rm -f "$PID_FILE"
  [ -S "$SOCKET" ] && rm -f "$SOCKET"
  local launcher=()
  command -v setsid >/dev/null && launcher=(setsid)
  # The lock descriptor (9) is closed for the server, or the lock would be
  # held for as long as it runs.
  "${launcher[@]}" mariadbd --no-defaults \
    --datadir="$DATA_DIR" --tmpdir="$TMP_DIR" \
    --socket="$SOCKET" --port="$port" --bind-address=127.0.0.1 \
    --pid-file="$PID_FILE" --log-error="$ERROR_LOG" "${RUN_AS_OPT[@]}" \
    --ssl-ca="$CA_FILE" --ssl-cert="$TLS_DIR/server-cert.pem" --ssl-key="$TLS_DIR/server-key.pem" \
    --tls-version=TLSv1.2,TLSv1.3 \
    --skip-name-resolve --skip-log-bin \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --performance-schema=OFF \
    --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
    --innodb-log-buffer-size=4M --innodb-use-native-aio=0 \
    --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0 \
    --key-buffer-size=4M --aria-pagecache-buffer-size=8M \
    --query-cache-type=0 --query-cache-size=0 \
    --max-connections=100 --max-allowed-packet=64M \
    --open-files-limit=4096 --table-open-cache=400 \
    </dev/null >>"$DIR/mariadbd.out" 2>&1 9>&- &
  LAUNCHED_PID=$!
}

# Waits until the server answers; returns 1 if it died, 2 on time-out.
wait_for_server() {
  local deadline=$(( SECONDS + START_TIMEOUT ))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ping_server; then return 0; fi
    if ! kill -0 "$LAUNCHED_PID" 2>/dev/null && ! server_pid >/dev/null; then
      return 1
    fi
    sleep 0.25
  done
  ping_server && return 0
  return 2
}

stop_server() {
  local pid
  pid=$(server_pid) || { log "server of $DIR is not running"; return 0; }
  log "stopping server of $DIR (pid $pid)"
  mariadb-admin --no-defaults --protocol=socket --socket="$SOCKET" -u"$ADMIN_USER" \
    shutdown >/dev/null 2>&1 || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
  fi
  if kill -0 "$pid" 2>/dev/null; then
    log "server did not stop in time; killing pid $pid"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$PID_FILE"
}

# --- commands ----------------------------------------------------------------

lock_dir() {
  if command -v flock >/dev/null; then
    exec 9>"$DIR/.lock"
    flock -w 300 9 || die "another central-db.sh is busy with $DIR"
  fi
}

cmd_start() {
  read_env_file
  DB_NAME=${DB_NAME:-${SAVED_DB:-mirto}}
  APP_USER=${APP_USER:-${SAVED_USER:-mirto_app}}
  valid_name "$DB_NAME" || die "invalid database name: $DB_NAME"
  [[ $APP_USER =~ ^[A-Za-z0-9_]{1,32}$ ]] || die "invalid user name: $APP_USER"
  PASSWORD=${MIRTO_SENHA_REMOTA:-${SAVED_PASSWORD:-}}
  [ -n "$PASSWORD" ] || PASSWORD=$(new_password)
  [ -f "$SCHEMA_SQL" ] || die "missing $SCHEMA_SQL"
  [ "$DEMO" = 0 ] || [ -f "$DEMO_SQL" ] || die "missing $DEMO_SQL"

  if is_running; then
    log "server of $DIR already running (pid $(server_pid))"
    [ "$(admin -e "SELECT @@have_ssl")" = YES ] \
      || log "warning: this server was started without TLS; stop it and start it again"
    PORT=$SAVED_PORT
    [ -n "$PORT" ] || die "server is running but $ENV_FILE is missing; stop it and start again"
  else
    ensure_packages
    init_data_dir
    make_tls
    mkdir -p "$TMP_DIR"
    local attempt rc=0
    for attempt in 1 2 3; do
      if [ -n "$SAVED_PORT" ] && [ "$attempt" = 1 ] && port_is_free "$SAVED_PORT"; then
        PORT=$SAVED_PORT          # keep the settings of the last run when possible
      else
        PORT=$(free_port)
      fi
      log "starting MariaDB on 127.0.0.1:$PORT (data in $DATA_DIR)"
      : >"$ERROR_LOG"
      launch_server "$PORT"
      rc=0; wait_for_server || rc=$?
      [ "$rc" = 0 ] && break
      if [ "$rc" = 1 ] && grep -q -i "address already in use" "$ERROR_LOG"; then
        log "port $PORT was taken meanwhile; trying another"
        continue
      fi
      break
    done
    if [ "$rc" != 0 ]; then
      show_log_tail
      if [ "$rc" = 2 ]; then
        local pid
        pid=$(server_pid) || pid=$LAUNCHED_PID
        kill -TERM "$pid" 2>/dev/null || true
        die "the server did not answer within ${START_TIMEOUT}s"
      fi
      die "the server stopped during start-up"
    fi
  fi

  setup_app_user
  if [ "$RESET" = 1 ] || ! db_exists "$DB_NAME"; then
    load_database "$DB_NAME" "$DEMO"
  else
    grant_db "$DB_NAME"
    if [ "$DEMO" = 1 ] && [ "$(admin "$DB_NAME" -e 'SELECT COUNT(*) FROM EMITENTE' 2>/dev/null || echo 0)" = 0 ]; then
      log "loading demo data into $DB_NAME"
      admin "$DB_NAME" <"$DEMO_SQL" || die "loading $DEMO_SQL failed"
    fi
  fi
  write_env_file
  log "ready: mariadb -h 127.0.0.1 -P $PORT -u $APP_USER -p $DB_NAME  (settings in $ENV_FILE)"
  print_settings
}

cmd_stop() {
  stop_server
  if [ "$PURGE" = 1 ]; then
    log "deleting the data of $DIR"
    rm -rf "$DATA_DIR" "$TMP_DIR"
    rm -f "$ENV_FILE" "$ERROR_LOG" "$DIR/mariadbd.out" "$DIR/install.log" "$PID_FILE"
    [ -S "$SOCKET" ] && rm -f "$SOCKET"
  fi
  return 0
}

cmd_status() {
  if is_running; then
    log "running (pid $(server_pid), socket $SOCKET)"
    [ -f "$ENV_FILE" ] && print_settings
    return 0
  fi
  log "not running"
  return 3
}

cmd_load() {
  [ -n "$DB_NAME" ] || die "--db NAME is required"
  is_running || die "the server of $DIR is not running; start it first"
  read_env_file
  APP_USER=${APP_USER:-${SAVED_USER:-mirto_app}}
  load_database "$DB_NAME" "$DEMO"
}

# Names of schemas and accounts reach SQL text: letters, digits and "_" only.
valid_cnpj() { [[ $1 =~ ^[0-9]{14}$ ]]; }

cmd_company() {
  [ -n "$DB_NAME" ] || die "--db NAME is required"
  [ -n "$CNPJ" ] || die "--cnpj CNPJ is required"
  valid_cnpj "$CNPJ" || die "invalid CNPJ (14 digits expected): $CNPJ"
  valid_name "$DB_NAME" || die "invalid database name: $DB_NAME"
  SCHEMA=${SCHEMA:-${DB_NAME}_${CNPJ}}
  COMPANY_USER=${COMPANY_USER:-emp_${CNPJ}}
  valid_name "$SCHEMA" || die "invalid schema name: $SCHEMA"
  [ "$SCHEMA" != "$DB_NAME" ] || die "the company's schema must not be the shared database"
  [[ $COMPANY_USER =~ ^[A-Za-z0-9_]{1,64}$ ]] || die "invalid user name: $COMPANY_USER"
  [ -f "$COMPANY_SQL" ] || die "missing $COMPANY_SQL"
  is_running || die "the server of $DIR is not running; start it first"
  db_exists "$DB_NAME" || die "database $DB_NAME does not exist; start or load it first"
  read_env_file
  local password=${MIRTO_SENHA_EMPRESA:-}
  [ -n "$password" ] || password=$(new_password)
  log "provisioning company $CNPJ: schema $SCHEMA, account $COMPANY_USER"
  { echo "SET @base = $(sql_str "$DB_NAME"), @esquema = $(sql_str "$SCHEMA"), @cnpj = $(sql_str "$CNPJ"),"
    echo "    @conta = $(sql_str "$COMPANY_USER"), @senha = $(sql_str "$password");"
    cat "$COMPANY_SQL"
  } | admin "$DB_NAME" || die "provisioning company $CNPJ failed"
  echo "export MIRTO_SERVIDOR_REMOTO=127.0.0.1"
  echo "export MIRTO_PORTA_REMOTA=$SAVED_PORT"
  echo "export MIRTO_BANCO_REMOTO=$(sh_word "$SCHEMA")"
  echo "export MIRTO_USUARIO_REMOTO=$(sh_word "$COMPANY_USER")"
  echo "export MIRTO_SENHA_REMOTA=$(sh_word "$password")"
  echo "export MIRTO_CA_REMOTA=$(sh_word "$CA_FILE")"
}

cmd_company_drop() {
  [ -n "$SCHEMA" ] && [ -n "$COMPANY_USER" ] || die "--schema and --user are required"
  valid_name "$SCHEMA" || die "invalid schema name: $SCHEMA"
  [[ $COMPANY_USER =~ ^[A-Za-z0-9_]{1,64}$ ]] || die "invalid user name: $COMPANY_USER"
  is_running || die "the server of $DIR is not running"
  admin -e "DROP DATABASE IF EXISTS \`$SCHEMA\`; DROP USER IF EXISTS $(sql_str "$COMPANY_USER")@'%';"
}

case "$CMD" in
  start)  lock_dir; cmd_start ;;
  company) lock_dir; cmd_company ;;
  company-drop) lock_dir; cmd_company_drop ;;
  stop)   lock_dir; cmd_stop ;;
  status) cmd_status ;;
  load)   lock_dir; cmd_load ;;
esac
