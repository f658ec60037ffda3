#!/usr/bin/env bash
# The content shadow's frame benchmarks of two builds counted in instructions
# instead of time (a loaded machine moves times, not counts): each build's
# bench_host runs each benchmark under callgrind, which counts the whole
# process, every thread in one count (--separate-threads=no): the work Qt
# hands to its painting threads is the frame's too, and so is the event loop
# around the shadow. Each count is divided by the calls of the shadow's own
# step (its draw for the repaint and new-second frames, the kept shadow's
# update, a whole shadow) and printed for both with their ratio (after /
# before). Slow: about half a minute a benchmark. Alone, a count holds the
# program's start and the first frames' whole render and blur too; with
# STEADY=1 each is counted over a short and a longer run and the difference
# divided by the calls between them: a frame's own cost (twice as slow).
# KEEP=DIR keeps the callgrind files there (for callgrind_annotate).
# Usage: [STEADY=1] [KEEP=DIR] shadow-frame-instructions.sh BEFORE_BENCH_HOST AFTER_BENCH_HOST [FILTER]
set -euo pipefail
before="${1:?the bench_host of the build before}"
after="${2:?the bench_host of the build after}"
filter="${3:-.}"
for bin in "$before" "$after"; do
    [[ -x $bin ]] || { echo "shadow-frame-instructions: no $bin (build its bench_host target)" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "shadow-frame-instructions: valgrind is missing" >&2; exit 2; }
if [[ -n ${KEEP:-} ]]; then
    work="$KEEP"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
export QT_QPA_PLATFORM=offscreen
# Each benchmark and the step its calls are counted by (a pattern of its name, which differs between revisions).
cases=(
    "BM_ShadowedContentRepaint/[0-7]$ qv::TileContentShadow::draw\\(QPainter\\*\\)"
    "BM_LargeTileNewSecond/[01]$ qv::TileContentShadow::draw\\(QPainter\\*\\)"
    "BM_KeptShadowNewDigits$ qv::KeptShadow::update\\(QImage const&, QList<QRect> const&"
    "BM_ContentShadowWhole/1$ qv::TileContentShadow::shadowOf\\(QImage const&, QColor const&, double\\)"
)
count() { # which bin benchmark step [min_time]
    local out="$work/$1-${3//[^A-Za-z0-9]/_}-${5:-0.5}.out"
    valgrind --tool=callgrind --separate-threads=no --callgrind-out-file="$out" "$2" \
        --benchmark_filter="^$3" --benchmark_min_time="${5:-0.5}" >/dev/null 2>&1 || true
    # The whole count and the calls into the step (callgrind_annotate's count of them): each function's block lists
    # its callers ("<", with their counts) and then itself ("*"); every block is listed (--threshold=100).
    callgrind_annotate --threshold=100 --tree=caller --inclusive=yes "$out" 2>/dev/null | STEP="$4" awk '
        /^ *[0-9,]+ .*PROGRAM TOTALS/ {gsub(",", "", $1); total = $1}
        /^ *$/ {block = 0}
        /< / {if (match($0, /\(([0-9,]+)x\)/)) {n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); block += n}}
        /\* / && $0 ~ (":" ENVIRON["STEP"]) && !index($0, "{lambda") {calls += block}
        END {printf "%d %d\n", total, calls}'
}
printf "%-36s %12s %12s %7s\n" "benchmark (instructions a call)" "before" "after" "ratio"
for c in "${cases[@]}"; do
    pattern="${c%% *}" function="${c#* }"
    for name in $(QT_QPA_PLATFORM=offscreen "$after" --benchmark_list_tests --benchmark_filter="^$pattern" 2>/dev/null); do
        [[ $name =~ $filter ]] || continue
        read -r bt bc < <(count before "$before" "$name" "$function")
        read -r at ac < <(count after "$after" "$name" "$function")
        if [[ -n ${STEADY:-} ]]; then # the calls a longer run added, and their instructions
            read -r bt2 bc2 < <(count before "$before" "$name" "$function" 1.5)
            read -r at2 ac2 < <(count after "$after" "$name" "$function" 1.5)
            bt=$((bt2 - bt)) bc=$((bc2 - bc)) at=$((at2 - at)) ac=$((ac2 - ac))
        fi
        awk -v n="$name" -v bt="$bt" -v bc="$bc" -v at="$at" -v ac="$ac" 'BEGIN {
            b = bc ? bt / bc : 0; a = ac ? at / ac : 0
            printf "%-36s %12.0f %12.0f %7.2f\n", n, b, a, b ? a / b : 0}'
    done
done
