#!/usr/bin/env bash
# Sets everything up, builds, creates the embedded demo database on first use and starts
# the product on it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
demo="${DEMO_DIR:-$root/demo}"

# Only what the product needs is built, in the build folder the tests use as well.
"$root/scripts/setup.sh" erp_host plugin erpdb_tool
erpdb="$build/bin/erpdb"

# The demo database and its secrets live in ./demo (ignored by git). Passwords are made up
# once, kept in files only their owner can read, and never appear on a command line.
if [[ ! -f "$demo/erp/SYS.db" ]]; then
  mkdir -p "$demo"
  chmod 700 "$demo"
  umask 077
  head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$demo/user-password"
  head -c 48 /dev/urandom | base64 | tr -dc 'A-Z0-9' | head -c 29 > "$demo/role-password"
  "$erpdb" create "$demo/erp" --demo --force
  "$erpdb" user "$demo/erp" COMPRADOR --password-file "$demo/user-password" --companies 1,2
  "$erpdb" role-password "$demo/erp" --password-file "$demo/role-password"
  echo "Demo database created in $demo/erp"
fi

# The host hands the plug-in its connection settings as NAME=VALUE lines; this file plays
# that part, readable by its owner only since it carries the user's password.
settings="$demo/settings.txt"
if [[ ! -f "$settings" ]]; then
  umask 077
  printf 'SERVER NAME=sqlite:%s\r\nUSER NAME=COMPRADOR\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
    "$demo/erp" "$(cat "$demo/user-password")" > "$settings"
fi
export VELDO_ROLE_PASSWORD_FILE="$demo/role-password"

echo
echo "Occurrences per situation:"
"$erpdb" sql "$demo/erp" "SELECT SITUACAO, COUNT(*) OCORRENCIAS FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA GROUP BY SITUACAO ORDER BY SITUACAO"
echo

if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
  # Nobody could see (or close) the console: only check that the connection works.
  echo "No display found (set DISPLAY to see the console): checking the connection only."
  exec "$build/bin/erp-host" --settings "$settings" --connect-only
fi

exec "$build/bin/erp-host" --settings "$settings" "$@"
