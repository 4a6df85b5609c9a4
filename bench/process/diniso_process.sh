#!/bin/bash
# The DIN/ISO import as the whole process, beside the plain line read of the
# same file in the same run: `korvida-tool import FILE --count` against
# korvida_line_read, on all cores and pinned to two (taskset -c 0,1). Each
# pair runs turn by turn, so that both see about the same load; best and
# median wall time of RUNS turns, the import's peak memory (max RSS) and the
# machine's load are printed.
# usage: bench/process/diniso_process.sh BUILD_DIR [FILE | bench | arcs] [RUNS]
#   bench: the program of BM_DinIsoImport100MB (rapids, cuts and flat arcs)
#   arcs:  a program of 3-axis moves and helical arcs
# Either is written once into the temp folder when missing.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [FILE | bench | arcs] [RUNS]}
dir=${TMPDIR:-/tmp}/korvida-bench-diniso
file=${2:-bench}
runs=${3:-5}
tool=$build/tools/korvida-tool
peer=$build/bench/korvida_line_read

# The benchmark's program, written as the benchmark writes it.
write_bench_program() {
    LC_ALL=C awk 'BEGIN {
        printf "%%\nO0100 (BENCH)\nG21 G90 G17\nT1 M6\nS10000 M3\n"
        n = 10; written = 0
        for (shape = 0; written < 100000000; ++shape) {
            x = (shape % 100) * 12.0; y = int(shape / 100) % 100 * 12.0
            s = sprintf("N%d G0 X%.3f Y%.3f\nN%d G0 Z2.\nN%d G1 Z-1. F200.\nN%d G1 X%.3f F600.\n", n, x, y, n + 1, n + 2, n + 3, x + 8.0)
            printf "%s", s; written += length(s); n += 4
            for (k = 0; k < 8; ++k) {
                s = sprintf("N%d G1 X%.3f Y%.3f\nN%d G3 X%.3f Y%.3f I-1. J0. (arc)\n", n, x + 8.0 - k, y + 0.5 * k, n + 1, x + 7.0 - k, y + 0.5 * k + 1.0)
                printf "%s", s; written += length(s); n += 2
            }
            s = sprintf("N%d G0 Z5.\n", n++)
            printf "%s", s; written += length(s)
        }
        printf "M30\n%%\n"
    }'
}

# Pockets of helical quarter arcs that go down in Z and straight 3-axis
# cuts between them, with feeds and a tool change now and then.
write_arcs_program() {
    LC_ALL=C awk 'BEGIN {
        printf "%%\nO0200 (3-AXIS ARCS)\nG21 G90 G17\nT2 M6\nS12000 M3\n"
        n = 10; written = 0
        for (shape = 0; written < 100000000; ++shape) {
            cx = (shape % 80) * 15.0 + 7.5; cy = int(shape / 80) % 80 * 15.0 + 7.5; r = 2.0
            s = sprintf("N%d G0 X%.3f Y%.3f\nN%d G0 Z2.\nN%d G1 Z0. F150.\n", n, cx + r, cy, n + 1, n + 2)
            if (shape % 500 == 499) s = s sprintf("N%d T%d M6\n", n + 3, shape / 500 % 4 + 1)
            printf "%s", s; written += length(s); n += 4
            z = 0.0
            for (k = 0; k < 12; ++k) {
                z -= 0.125
                q = k % 4
                ex = (q == 0) ? cx : (q == 1) ? cx - r : (q == 2) ? cx : cx + r
                ey = (q == 0) ? cy + r : (q == 1) ? cy : (q == 2) ? cy - r : cy
                sx = (q == 0) ? cx + r : (q == 1) ? cx : (q == 2) ? cx - r : cx
                sy = (q == 0) ? cy : (q == 1) ? cy + r : (q == 2) ? cy : cy - r
                s = sprintf("N%d G3 X%.4f Y%.4f Z%.4f I%.4f J%.4f", n, ex, ey, z, cx - sx, cy - sy)
                if (k == 0) s = s sprintf(" F%d.", 400 + shape % 3 * 50)
                s = s "\n"
                printf "%s", s; written += length(s); n++
            }
            s = sprintf("N%d G1 X%.4f Y%.4f Z%.4f\nN%d G1 X%.4f Y%.4f Z%.4f\nN%d G0 Z5.\n", n, cx + 1.5, cy + 0.75, z - 0.05, n + 1, cx + r, cy, z, n + 2)
            printf "%s", s; written += length(s); n += 3
        }
        printf "M30\n%%\n"
    }'
}

case "$file" in
bench)
    file=$dir/program_100mb.nc
    [ -f "$file" ] || { mkdir -p "$dir" && write_bench_program > "$file"; } ;;
arcs)
    file=$dir/program_3axis_arcs_100mb.nc
    [ -f "$file" ] || { mkdir -p "$dir" && write_arcs_program > "$file"; } ;;
esac
[ -f "$file" ] || { echo "no $file" >&2; exit 1; }

# Wall seconds and peak memory (KiB) of one turn of the command.
one_turn() {
    local t0 t1 rss
    t0=$(date +%s.%N)
    rss=$(/usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1)
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" -v m="$rss" 'BEGIN { printf "%.6f %s\n", b - a, m }'
}

# "best median peak_kib" of a list of "seconds kib" lines.
summary() {
    sort -g | awk '{ t[NR] = $1; if ($2 > m) m = $2 }
        END { med = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.6f %.6f %d\n", t[1], med, m }'
}

bytes=$(stat -c %s "$file")
echo "file $file ($bytes bytes), $runs turns each"
for cores in all two; do
    pin=()
    [ "$cores" = two ] && pin=(taskset -c 0,1)
    reads="" imports=""
    for ((i = 0; i < runs; ++i)); do
        reads+=$(one_turn "${pin[@]}" "$peer" "$file")$'\n'
        imports+=$(one_turn "${pin[@]}" "$tool" import "$file" --count)$'\n'
    done
    read -r read_best read_median _ <<< "$(printf '%s' "$reads" | summary)"
    read -r import_best import_median import_kib <<< "$(printf '%s' "$imports" | summary)"
    printf '%-4s cores: line read best %.3f median %.3f s, import best %.3f median %.3f s, import_over_line_read best %.2f median %.2f, peak %d MiB (%.2f x the file)  (load%s)\n' \
        "$cores" "$read_best" "$read_median" "$import_best" "$import_median" \
        "$(awk -v i="$import_best" -v r="$read_best" 'BEGIN { printf "%.3f", i / r }')" \
        "$(awk -v i="$import_median" -v r="$read_median" 'BEGIN { printf "%.3f", i / r }')" \
        "$((import_kib / 1024))" "$(awk -v k="$import_kib" -v b="$bytes" 'BEGIN { printf "%.3f", k * 1024 / b }')" \
        "$(uptime | sed 's/.*load average//')"
done
