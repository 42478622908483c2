#!/usr/bin/env bash
# Installs the packages, builds the program folder build/bin (Vialdesk, Mendkit and the
# delivered database, nothing else) and starts Vialdesk from it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIALDESK_TESTS=OFF -DVIALDESK_BENCH=OFF
cmake --build build -j "$(nproc)" --target vialdesk mendkit delivered_database
# A workstation copies the program folder: the programs an older build put there go.
bash scripts/clear-old-programs.sh build/bin
cd build/bin
exec ./vialdesk
