#!/usr/bin/env bash
# Sets everything up, builds, creates the embedded demo database on first use and starts
# the product on it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
demo="${DEMO_DIR:-$root/demo}"

BUILD_TESTING=OFF BUILD_BENCHMARKS=OFF "$root/scripts/setup.sh"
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

echo
echo "Companies:"
"$erpdb" sql "$demo/erp" "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELDO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"
echo
echo "Occurrences per situation:"
"$erpdb" sql "$demo/erp" "SELECT SITUACAO, COUNT(*) OCORRENCIAS FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA GROUP BY SITUACAO ORDER BY SITUACAO"
echo
echo "Occurrence items per divergence kind:"
"$erpdb" sql "$demo/erp" "SELECT TIPO_DIVERGENCIA, COUNT(*) ITENS FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM GROUP BY TIPO_DIVERGENCIA ORDER BY TIPO_DIVERGENCIA"
