#!/usr/bin/env bash
# Installs what is missing, builds Korvida and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvida-ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DKORVIDA_TESTS=OFF -DKORVIDA_BENCH=OFF >/dev/null
cmake --build build --target korvida korvida-tool korvida_default_files
exec build/korvida "$@"
