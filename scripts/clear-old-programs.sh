#!/usr/bin/env bash
# Takes out of a program folder the test and benchmark programs an older build of this
# project put there, by name. Whatever else lies there (a settings file copied from a stick
# with its execute bit, a keeper's own script, data, exports, backups) is the keeper's.
set -euo pipefail
folder="$1"
for old in dao_tests genstore issues_main_window_tests issues_money_tests issues_tests \
  issues_workstations_tests makedb plan_tests platform_tests queries_main_window_tests \
  queries_tests receipts_main_window_tests receipts_tests registers_tests reports_tests \
  schema_tests shell_tests stock_tests tool_tests vialdesk_bench widgets_tests windows_tests; do
  rm -f "$folder/$old"
done
