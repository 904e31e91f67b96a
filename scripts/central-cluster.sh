#!/usr/bin/env bash
# Throwaway three-node MariaDB Galera cluster standing in for a central
# database spread over several servers.
#
# Used by the cluster tests, by the cluster benchmark and to try failover by
# hand. Every node lives in a folder of its own under DIR (no1, no2, no3:
# data, socket, pid, log), listens on 127.0.0.1 only, on free ports (client,
# group communication, incremental and full state transfer), and needs
# neither systemd nor the system's MariaDB service.
#
#   central-cluster.sh start  --dir DIR [--db NAME] [--app-user USER] [--demo]
#   central-cluster.sh stop   --dir DIR [--purge]
#   central-cluster.sh status --dir DIR
#   central-cluster.sh node-stop  --dir DIR --node N
#   central-cluster.sh node-start --dir DIR --node N
#
# start       when the cluster of DIR is not fully running, stops what is
#             left of it and builds a new one: node 1 starts a new cluster,
#             gets the application user (password from $MIRTO_SENHA_REMOTA or
#             generated) and the database NAME (default "mirto") with
#             db/central/schema.sql (and demo.sql with --demo), loaded once:
#             nodes 2 and 3 then join and receive everything by a full state
#             transfer (rsync). Prints the settings as export lines and writes
#             them to DIR/env. Bounded: each node must be up and synced within
#             START_TIMEOUT seconds (default 90).
# stop        shuts every node down (killing what does not stop in time);
#             nothing of the cluster is left running. --purge also deletes
#             its data.
# status      prints the cluster size seen by each running node
#             (wsrep_cluster_size) and the settings; exits 0 when every node
#             runs and sees a cluster of 3, 3 otherwise.
# node-stop   shuts node N (1-3) down cleanly; the others carry on.
# node-start  starts node N again; it rejoins and catches up (incremental
#             state transfer) before the command returns.
#
# TLS: the first start generates a test certificate authority and a server
# certificate for 127.0.0.1 and localhost in DIR/tls (as central-db.sh does
# for the single server); every node accepts TLS on TCP with it. The
# replication traffic between the nodes stays on loopback unencrypted.
#
# Settings printed and written to DIR/env (export lines):
#   MIRTO_SERVIDOR_REMOTO, MIRTO_PORTA_REMOTA   node 1 (setup and checks)
#   MIRTO_SERVIDORES_REMOTOS  every node: "127.0.0.1:P1,127.0.0.1:P2,127.0.0.1:P3",
#                             the form of the app's ServidorRemoto setting
#   MIRTO_PORTAS_NOS          "P1 P2 P3"
#   MIRTO_BANCO_REMOTO  MIRTO_USUARIO_REMOTO  MIRTO_SENHA_REMOTA  MIRTO_CA_REMOTA
#   MIRTO_CLUSTER_DIR         DIR
#
# Messages go to stderr; stdout carries only the export lines.

set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$SCRIPT_DIR/.." && pwd)
SCHEMA_SQL=$REPO_DIR/db/central/schema.sql
DEMO_SQL=$REPO_DIR/db/central/demo.sql
TEST_DB_PATTERN='mirto\_t%'
START_TIMEOUT=${START_TIMEOUT:-90}
GALERA_LIB=/usr/lib/galera/libgalera_smm.so
NODES=(1 2 3)

export PATH="$PATH:/usr/sbin:/sbin"

log() { echo "central-cluster: $*" >&2; }
die() { echo "central-cluster: error: $*" >&2; exit 1; }
usage() { sed -n '2,/^$/{s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}" >&2; exit "${1:-2}"; }

[ $# -ge 1 ] || usage
CMD=$1; shift
DIR=""; DB_NAME=""; APP_USER=""; DEMO=0; PURGE=0; NODE=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir)      [ $# -ge 2 ] || usage; DIR=$2; shift 2 ;;
    --db)       [ $# -ge 2 ] || usage; DB_NAME=$2; shift 2 ;;
    --app-user) [ $# -ge 2 ] || usage; APP_USER=$2; shift 2 ;;
    --node)     [ $# -ge 2 ] || usage; NODE=$2; shift 2 ;;
    --demo)     DEMO=1; shift ;;
    --purge)    PURGE=1; shift ;;
    -h|--help)  usage 0 ;;
    *)          log "unknown option: $1"; usage ;;
  esac
done
case "$CMD" in
  start|stop|status|node-stop|node-start) ;;
  -h|--help|help) usage 0 ;;
  *) log "unknown command: $CMD"; usage ;;
esac
[ -n "$DIR" ] || die "--dir DIR is required"
case "$CMD" in node-*) [[ $NODE =~ ^[123]$ ]] || die "--node 1, 2 or 3 is required" ;; esac

mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
ENV_FILE=$DIR/env
PORTS_FILE=$DIR/ports
TLS_DIR=$DIR/tls
CA_FILE=$TLS_DIR/ca.pem

if [ "$(id -u)" -eq 0 ]; then RUN_AS_OPT=(--user=root); ADMIN_USER=root
else RUN_AS_OPT=(); ADMIN_USER=$(id -un); fi

node_dir()  { echo "$DIR/no$1"; }
data_dir()  { echo "$DIR/no$1/data"; }
pid_file()  { echo "$DIR/no$1/mariadbd.pid"; }
err_log()   { echo "$DIR/no$1/mariadbd.err"; }
socket_of() {
  local d; d=$(node_dir "$1")
  if [ $(( ${#d} + 15 )) -lt 100 ]; then echo "$d/mariadbd.sock"
  else echo "${TMPDIR:-/tmp}/mirto-cluster-$(printf '%s' "$d" | md5sum | cut -c1-16).sock"; fi
}

sql_str() { local s=${1//\\/\\\\}; s=${s//\'/\'\'}; printf "'%s'" "$s"; }
sh_word() {
  if [[ $1 =~ ^[A-Za-z0-9._@%+=:,/-]+$ ]]; then printf '%s' "$1"
  else printf "'%s'" "${1//\'/\'\\\'\'}"; fi
}

admin() {  # admin N [mariadb args...]
  local n=$1; shift
  mariadb --no-defaults --protocol=socket --socket="$(socket_of "$n")" -u"$ADMIN_USER" \
    --default-character-set=utf8mb4 --batch --skip-column-names --connect-timeout=5 "$@"
}

status_var() {  # status_var N NAME
  admin "$1" -e "SHOW GLOBAL STATUS LIKE '$2'" 2>/dev/null | awk '{print $2}'
}

server_pid() {
  local f pid; f=$(pid_file "$1")
  [ -s "$f" ] || return 1
  pid=$(tr -dc '0-9' <"$f")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--datadir=$(data_dir "$1")" || return 1
  echo "$pid"
}

node_synced() {
  [ "$(status_var "$1" wsrep_ready)" = ON ] && [ "$(status_var "$1" wsrep_local_state_comment)" = Synced ]
}

free_ports() {  # free_ports COUNT
  python3 -c 'import socket, sys
ss = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); ss.append(s)
print(" ".join(str(s.getsockname()[1]) for s in ss))
for s in ss: s.close()' "$1"
}

new_password() { head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-24; }

# Ports of node N: client, group communication, incremental transfer, full transfer.
load_ports() {
  [ -s "$PORTS_FILE" ] || die "no ports recorded in $PORTS_FILE; start the cluster first"
  # shellcheck disable=SC1090
  . "$PORTS_FILE"
}
port_of() { local v="P$1_$2"; echo "${!v}"; }

make_tls() {
  [ -s "$CA_FILE" ] && [ -s "$TLS_DIR/server-cert.pem" ] && [ -s "$TLS_DIR/server-key.pem" ] && return 0
  command -v openssl >/dev/null || die "openssl is required for the servers' TLS certificates"
  log "generating a test certificate authority and the server certificate in $TLS_DIR"
  rm -rf "$TLS_DIR"; mkdir -p "$TLS_DIR"
  ( umask 077; cd "$TLS_DIR"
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

launch_node() {  # launch_node N [--wsrep-new-cluster]
  local n=$1; shift
  local d; d=$(node_dir "$n")
  mkdir -p "$d/tmp" "$(data_dir "$n")"
  # Run as root, the rsync daemon of a state transfer writes as "nobody":
  # an empty joiner's folder must let it.
  if [ "$(id -u)" -eq 0 ] && [ ! -d "$(data_dir "$n")/mysql" ]; then
    chown nobody "$(data_dir "$n")" 2>/dev/null || chmod 0777 "$(data_dir "$n")"
  fi
  rm -f "$(pid_file "$n")"
  local sock; sock=$(socket_of "$n"); [ -S "$sock" ] && rm -f "$sock"
  local members
  members="127.0.0.1:$(port_of 1 G),127.0.0.1:$(port_of 2 G),127.0.0.1:$(port_of 3 G)"
  local launcher=(); command -v setsid >/dev/null && launcher=(setsid)
  "${launcher[@]}" mariadbd --no-defaults \
    --datadir="$(data_dir "$n")" --tmpdir="$d/tmp" \
    --socket="$sock" --port="$(port_of "$n" C)" --bind-address=127.0.0.1 \
    --pid-file="$(pid_file "$n")" --log-error="$(err_log "$n")" "${RUN_AS_OPT[@]}" \
    --ssl-ca="$CA_FILE" --ssl-cert="$TLS_DIR/server-cert.pem" --ssl-key="$TLS_DIR/server-key.pem" \
    --tls-version=TLSv1.2,TLSv1.3 \
    --skip-name-resolve --skip-log-bin --binlog-format=ROW \
    --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --performance-schema=OFF \
    --innodb-buffer-pool-size=48M --innodb-log-file-size=16M \
    --innodb-log-buffer-size=4M --innodb-use-native-aio=0 \
    --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0 \
    --key-buffer-size=4M --aria-pagecache-buffer-size=8M \
    --query-cache-type=0 --query-cache-size=0 \
    --max-connections=60 --max-allowed-packet=64M \
    --open-files-limit=2048 --table-open-cache=300 \
    --wsrep-on=ON --wsrep-provider="$GALERA_LIB" \
    --wsrep-cluster-name=mirto --wsrep-cluster-address="gcomm://$members" \
    --wsrep-node-name="no$n" --wsrep-node-address="127.0.0.1:$(port_of "$n" G)" \
    --wsrep-node-incoming-address="127.0.0.1:$(port_of "$n" C)" \
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$(port_of "$n" S)" \
    --wsrep-provider-options="base_host=127.0.0.1;base_port=$(port_of "$n" G);ist.recv_addr=127.0.0.1:$(port_of "$n" I);gcache.size=32M;gcs.fc_limit=64;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S;evs.install_timeout=PT6S" \
    --wsrep-slave-threads=1 --wsrep-sync-wait=1 \
    "$@" \
    </dev/null >>"$d/mariadbd.out" 2>&1 9>&- &
  LAUNCHED_PID=$!
}

wait_synced() {  # wait_synced N
  local n=$1 deadline=$(( SECONDS + START_TIMEOUT ))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if node_synced "$n"; then return 0; fi
    if ! kill -0 "$LAUNCHED_PID" 2>/dev/null && ! server_pid "$n" >/dev/null; then
      log "node $n stopped during start-up; last lines of $(err_log "$n"):"
      tail -n 30 "$(err_log "$n")" >&2 || true
      return 1
    fi
    sleep 0.25
  done
  log "node $n did not reach the synced state within ${START_TIMEOUT}s; last lines of $(err_log "$n"):"
  tail -n 30 "$(err_log "$n")" >&2 || true
  return 1
}

stop_node() {  # stop_node N
  local n=$1 pid
  pid=$(server_pid "$n") || return 0
  log "stopping node $n (pid $pid)"
  mariadb-admin --no-defaults --protocol=socket --socket="$(socket_of "$n")" -u"$ADMIN_USER" \
    --connect-timeout=5 shutdown >/dev/null 2>&1 || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  fi
  if kill -0 "$pid" 2>/dev/null; then
    log "node $n did not stop in time; killing pid $pid"
    kill -KILL "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  fi
  rm -f "$(pid_file "$n")"
}

# Whatever a state transfer left behind (the rsync daemon of a joiner).
stop_leftovers() {
  local p
  for p in $(pgrep -f -- "$DIR/" 2>/dev/null || true); do
    [ "$p" = "$$" ] && continue
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q -- "rsync" || continue
    kill -TERM "$p" 2>/dev/null || true
  done
}

stop_all() {
  local n
  for n in 3 2 1; do stop_node "$n"; done
  stop_leftovers
}

write_env_file() {
  local tmp=$ENV_FILE.tmp
  ( umask 077
    { echo "export MIRTO_SERVIDOR_REMOTO=127.0.0.1"
      echo "export MIRTO_PORTA_REMOTA=$(port_of 1 C)"
      echo "export MIRTO_SERVIDORES_REMOTOS=127.0.0.1:$(port_of 1 C),127.0.0.1:$(port_of 2 C),127.0.0.1:$(port_of 3 C)"
      echo "export MIRTO_PORTAS_NOS='$(port_of 1 C) $(port_of 2 C) $(port_of 3 C)'"
      echo "export MIRTO_BANCO_REMOTO=$(sh_word "$DB_NAME")"
      echo "export MIRTO_USUARIO_REMOTO=$(sh_word "$APP_USER")"
      echo "export MIRTO_SENHA_REMOTA=$(sh_word "$PASSWORD")"
      echo "export MIRTO_CA_REMOTA=$(sh_word "$CA_FILE")"
      echo "export MIRTO_CLUSTER_DIR=$(sh_word "$DIR")"
    } >"$tmp" )
  mv -f "$tmp" "$ENV_FILE"
}

all_running() {
  [ -s "$PORTS_FILE" ] && [ -s "$ENV_FILE" ] || return 1
  load_ports
  local n
  for n in "${NODES[@]}"; do
    server_pid "$n" >/dev/null || return 1
    [ "$(status_var "$n" wsrep_cluster_size)" = 3 ] || return 1
  done
}

lock_dir() {
  if command -v flock >/dev/null; then
    exec 9>"$DIR/.lock"
    flock -w 300 9 || die "another central-cluster.sh is busy with $DIR"
  fi
}

cmd_start() {
  if all_running; then
    log "cluster of $DIR already running"
    cat "$ENV_FILE"; return 0
  fi
  [ -x "$(command -v mariadbd)" ] || die "MariaDB is not installed (scripts/instalar-dependencias.sh)"
  [ -f "$GALERA_LIB" ] || die "$GALERA_LIB missing: install galera-4 (scripts/instalar-dependencias.sh)"
  command -v rsync >/dev/null || die "rsync is required for the state transfer (scripts/instalar-dependencias.sh)"
  DB_NAME=${DB_NAME:-mirto}; APP_USER=${APP_USER:-mirto_app}
  [[ $DB_NAME =~ ^[A-Za-z0-9_]{1,64}$ ]] || die "invalid database name: $DB_NAME"
  [[ $APP_USER =~ ^[A-Za-z0-9_]{1,32}$ ]] || die "invalid user name: $APP_USER"
  PASSWORD=${MIRTO_SENHA_REMOTA:-}; [ -n "$PASSWORD" ] || PASSWORD=$(new_password)

  # A new cluster every time: what is left of an old one goes first.
  if [ -s "$PORTS_FILE" ]; then load_ports; stop_all; fi
  rm -rf "$DIR/no1" "$DIR/no2" "$DIR/no3" "$ENV_FILE"
  make_tls
  local ports; read -r -a ports <<<"$(free_ports 12)"
  { local i=0 n k
    for n in "${NODES[@]}"; do
      for k in C G I S; do echo "P${n}_$k=${ports[$i]}"; i=$((i + 1)); done
    done
  } >"$PORTS_FILE"
  load_ports

  log "initialising node 1"
  mkdir -p "$(data_dir 1)"
  mariadb-install-db --no-defaults --datadir="$(data_dir 1)" "${RUN_AS_OPT[@]}" \
    --auth-root-authentication-method=socket --skip-test-db >"$DIR/install.log" 2>&1 \
    || { tail -n 30 "$DIR/install.log" >&2; die "mariadb-install-db failed"; }

  log "starting node 1 (new cluster) on 127.0.0.1:$(port_of 1 C)"
  launch_node 1 --wsrep-new-cluster
  wait_synced 1 || { stop_all; die "node 1 did not start"; }

  log "creating the application user and database $DB_NAME"
  local u p; u=$(sql_str "$APP_USER"); p=$(sql_str "$PASSWORD")
  admin 1 <<SQL || { stop_all; die "creating the application user failed"; }
CREATE USER IF NOT EXISTS $u@'127.0.0.1' IDENTIFIED BY $p;
CREATE USER IF NOT EXISTS $u@'localhost' IDENTIFIED BY $p;
GRANT ALL PRIVILEGES ON \`$TEST_DB_PATTERN\`.* TO $u@'127.0.0.1', $u@'localhost';
CREATE DATABASE \`$DB_NAME\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
GRANT ALL PRIVILEGES ON \`$DB_NAME\`.* TO $u@'127.0.0.1', $u@'localhost';
SQL
  admin 1 "$DB_NAME" <"$SCHEMA_SQL" || { stop_all; die "loading $SCHEMA_SQL failed"; }
  if [ "$DEMO" = 1 ]; then
    admin 1 "$DB_NAME" <"$DEMO_SQL" || { stop_all; die "loading $DEMO_SQL failed"; }
  fi

  local n
  for n in 2 3; do
    log "starting node $n on 127.0.0.1:$(port_of "$n" C) (full state transfer from the cluster)"
    launch_node "$n"
    wait_synced "$n" || { stop_all; die "node $n did not join the cluster"; }
  done
  write_env_file
  log "ready: cluster of $(status_var 1 wsrep_cluster_size) nodes (settings in $ENV_FILE)"
  cat "$ENV_FILE"
}

cmd_stop() {
  if [ -s "$PORTS_FILE" ]; then load_ports; stop_all; fi
  if [ "$PURGE" = 1 ]; then
    log "deleting the data of $DIR"
    local n; for n in "${NODES[@]}"; do rm -f "$(socket_of "$n")"; done
    rm -rf "$DIR/no1" "$DIR/no2" "$DIR/no3" "$ENV_FILE" "$PORTS_FILE" "$DIR/install.log"
  fi
}

cmd_status() {
  [ -s "$PORTS_FILE" ] || { log "not running"; return 3; }
  load_ports
  local n size rc=0
  for n in "${NODES[@]}"; do
    if server_pid "$n" >/dev/null; then
      size=$(status_var "$n" wsrep_cluster_size); size=${size:-?}
      echo "no$n 127.0.0.1:$(port_of "$n" C) $(status_var "$n" wsrep_local_state_comment) wsrep_cluster_size=$size" >&2
      [ "$size" = 3 ] || rc=3
    else
      echo "no$n 127.0.0.1:$(port_of "$n" C) stopped" >&2
      rc=3
    fi
  done
  [ -s "$ENV_FILE" ] && cat "$ENV_FILE"
  return $rc
}

cmd_node_stop() { load_ports; stop_node "$NODE"; }

cmd_node_start() {
  load_ports
  if server_pid "$NODE" >/dev/null && node_synced "$NODE"; then return 0; fi
  log "starting node $NODE again"
  launch_node "$NODE"
  wait_synced "$NODE" || die "node $NODE did not rejoin the cluster"
}

case "$CMD" in
  start)      lock_dir; cmd_start ;;
  stop)       lock_dir; cmd_stop ;;
  status)     cmd_status ;;
  node-stop)  lock_dir; cmd_node_stop ;;
  node-start) lock_dir; cmd_node_start ;;
esac
