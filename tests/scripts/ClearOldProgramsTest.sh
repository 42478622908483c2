#!/usr/bin/env bash
# The run command's clearing of the program folder takes out an older build's test
# programs and nothing of the keeper's, whatever its execute bit.
set -euo pipefail
script="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/Data" "$folder/报表" "$folder/备份数据库"
for f in vialdesk mendkit Vialdesk.ini 盘点.sh Data/MarloSJGL.dat 报表/库存.htm 备份数据库/MarloSJGL.dat \
  shell_tests vialdesk_bench makedb; do
  echo x > "$folder/$f"
  chmod +x "$folder/$f"
done
bash "$script" "$folder"
for kept in vialdesk mendkit Vialdesk.ini 盘点.sh Data/MarloSJGL.dat 报表/库存.htm 备份数据库/MarloSJGL.dat; do
  [ -f "$folder/$kept" ] || { echo "deleted: $kept"; exit 1; }
done
for gone in shell_tests vialdesk_bench makedb; do
  [ ! -e "$folder/$gone" ] || { echo "left: $gone"; exit 1; }
done
