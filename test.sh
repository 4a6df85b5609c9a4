#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvida-ccache}"
# Paths below the checkout count relative: a clone elsewhere hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DKORVIDA_SANITIZE=ON -DKORVIDA_FUZZ=ON >/dev/null
cmake --build build-test
# intercept_tls_get_addr=0: the leak check then takes no dynamic thread-local
# blocks as roots. Its guess of such a block's bounds reads a header that
# today's C library no longer writes; for a block that happens to lie 16 bytes
# into a page (the GL driver's, now and then) it scans a made-up range and the
# check itself dies ("Tracer caught signal 11") after every test passed.
# Without those roots the check is only stricter.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build-test
ctest --output-on-failure -j "$(nproc)" "$@"
