#!/usr/bin/env bash
# Installs the packages, builds the program folder build/bin (Vialdesk, Mendkit and the
# delivered database, nothing else) and starts Vialdesk from it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALDESK_TESTS=OFF -DVIALDESK_BENCH=OFF
cmake --build build -j "$(nproc)" --target vialdesk mendkit delivered_database
# A workstation copies this folder whole: no program but the two may lie in it, even one
# left by an older build that put its tests here. Settings, Data/ and backups stay.
find build/bin -maxdepth 1 -type f -perm -u+x ! -name vialdesk ! -name mendkit -delete
cd build/bin
exec ./vialdesk
