# Shared settings and helpers of the set-up scripts. Sourced, not run.

TALLION_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TALLION_DATA="${TALLION_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tallion}"
TALLION_DB_DIR="$TALLION_DATA/mariadb"
TALLION_SOCKET="$TALLION_DB_DIR/mariadb.sock"
TALLION_PID_FILE="$TALLION_DB_DIR/mariadb.pid"
TALLION_DB_PORT_NUMBER=3366
TALLION_CLIENT_CNF="$TALLION_DATA/client.cnf"
TALLION_LOG_DIR="$TALLION_DATA/logs"
TALLION_BUILD="$TALLION_ROOT/build"
TALLION_GEN="$TALLION_BUILD/tools/tallion-gen"
TALLION_DOCS="$TALLION_BUILD/tools/tallion-docs"
TALLION_DOCUMENTS_DIR="$TALLION_DATA/documents"
# The database of the test registry; a work tree may take one of its own
# (tallion_test_<suffix>) so that work trees with other fixtures do not meet.
TALLION_TEST_DB="${TALLION_TEST_DB:-tallion_test}"

say() { printf 'tallion: %s\n' "$*"; }
warn() { printf 'tallion: %s\n' "$*" >&2; }
die() { printf 'tallion: error: %s\n' "$*" >&2; exit 1; }

is_root() { [ "$(id -u)" = 0 ]; }

# The server's administrator: root over the unix socket (socket
# authentication), or the account of the user who set the server up.
admin_user() { if is_root; then echo root; else id -un; fi; }
admin_sql() { mariadb --no-defaults --socket="$TALLION_SOCKET" --user="$(admin_user)" "$@"; }

# Serialises a step between concurrent runs (other work trees share the
# server). The lock is held until the calling script exits.
take_lock() {
  mkdir -p "$TALLION_DATA"
  exec 9>"$TALLION_DATA/.$1.lock"
  flock -w 1200 9 || die "waited 20 minutes for the $1 lock ($TALLION_DATA/.$1.lock)"
}

# Shows the end of a log file after a failed step.
show_log_tail() {
  [ -f "$1" ] || return 0
  printf '%s\n' "---- last lines of $1 ----" >&2
  tail -n "${2:-40}" "$1" >&2
  printf '%s\n' "----" >&2
}
