#!/bin/bash
# The DIN/ISO import as the whole process, beside the plain line read of the
# same file in the same run: `korvida-tool import FILE --count` against
# korvida_line_read, best wall time of RUNS turns each, on all cores and
# pinned to two (taskset -c 0,1), with the machine's load.
# usage: bench/process/diniso_process.sh BUILD_DIR [FILE] [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [FILE] [RUNS]}
file=${2:-${TMPDIR:-/tmp}/korvida-bench-diniso/program_100mb.nc}
runs=${3:-5}
tool=$build/tools/korvida-tool
peer=$build/bench/korvida_line_read
[ -f "$file" ] || { echo "no $file: run korvida_bench --benchmark_filter=DinIso once to write it" >&2; exit 1; }

# Best wall seconds of `runs` turns of the command.
best_of() {
    local best=""
    for ((i = 0; i < runs; ++i)); do
        local t0 t1 t
        t0=$(date +%s.%N)
        "$@" > /dev/null
        t1=$(date +%s.%N)
        t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

echo "file $file ($(stat -c %s "$file") bytes), best of $runs"
for cores in all two; do
    pin=()
    [ "$cores" = two ] && pin=(taskset -c 0,1)
    # One right after the other, so that both see about the same load.
    read_s=$(best_of "${pin[@]}" "$peer" "$file")
    import_s=$(best_of "${pin[@]}" "$tool" import "$file" --count)
    printf '%-4s cores: line read %.3f s, import %.3f s, import_over_line_read %.2f  (load%s)\n' \
        "$cores" "$read_s" "$import_s" "$(awk -v i="$import_s" -v r="$read_s" 'BEGIN { printf "%.3f", i / r }')" "$(uptime | sed 's/.*load average//')"
done
