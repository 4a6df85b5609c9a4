#!/usr/bin/env bash
# Builds with GCC, Debian's default compiler, optimised as a packager builds
# (Release, warnings as errors), and runs the tests of the machine's
# sequences: the link against the simulated controller, the milling job and
# the machine windows. Extra arguments go to every `ctest` run.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvida-ccache}"
# Paths below the checkout count relative: a clone elsewhere hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B build-gcc -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DKORVIDA_BENCH=OFF -DKORVIDA_FUZZ=OFF >/dev/null
cmake --build build-gcc --target korvida korvida-tool korvida-simcontroller korvida_default_files \
  korvida_core_tests korvida_ui_tests korvida_link_tests
cd build-gcc
# The link tests stream in real time and run one at a time (label "link").
ctest --output-on-failure -L link "$@"
ctest --output-on-failure -j "$(nproc)" "$@" -R \
  '^(MachineTasks|MachineSession|MillingJob|LinkJobPort|MacroStepRecord|NothingMilledNote|ObjectPlanner|ObjectRecords|StraightMove|MillingWindowInTheProgram|ManualControlsInTheProgram|MotorTestInTheProgram|MoveToCoordinateWindow|ProbingWindow)\.|^milling_(window|job)_end_to_end$|^job_nothing_milled_test$'
