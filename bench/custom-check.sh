#!/usr/bin/env bash
# What the strict `--custom-check` costs as a user meets it: the wall time of
# the whole program run on a widget of 80 rows and 500 elements (eleven runs,
# the median), and the system calls a file source's stamp makes on an
# unchanged file (one status call per stamp, no open and no read).
# Usage: custom-check.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
app="$build/src/app/quorvane"
bench="$build/bench/bench_custom"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

python3 - "$work/large.json" <<'PY'
import json, sys
kinds = [
    {"type": "text", "text": "CPU {cpu|round:0} % {time:HH:mm@Tokyo}"},
    {"type": "value", "path": "items.0.price", "decimals": 2},
    {"type": "gauge", "text": "{calc:[cpu] * 2}", "showIf": {"value": "{cpu}", "when": "above", "than": "5"}},
    {"type": "list", "path": "items", "text": "{item:title}", "limit": 5},
    {"type": "button", "text": "Open", "action": {"type": "open", "target": "https://example.com/{data:id}"}},
]
rows, n = [], 0
for c in range(20):
    nested = []
    for leaf in range(3):
        count = 8 if (c * 3 + leaf) % 2 else 9
        nested.append({"elements": [kinds[(n + i) % 5] for i in range(min(count, 500 - n))]})
        n += min(count, 500 - n)
    own = [kinds[(n + i) % 5] for i in range(min(8, 500 - n))]
    n += len(own)
    rows.append({"layout": "column", "elements": own, "rows": nested})
json.dump({"name": "Large", "source": {"url": "https://api.example.com/x"}, "rows": rows}, open(sys.argv[1], "w"))
PY

times=()
for _ in $(seq 11); do
    start=$(date +%s%N)
    "$app" --custom-check "$work/large.json" --strict --no-repair --no-fetch --json >/dev/null || true
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 6p)
echo "custom-check 80 rows 500 elements: median ${median} ms of 11 runs (aim: under 300 ms)"

if command -v strace >/dev/null && [[ -x "$bench" ]]; then
    QV_BENCH_STAMP_FILE="$work/data.json" strace -f -qq -c -o "$work/calls" -P "$work/data.json" \
        "$bench" --benchmark_filter=BM_StampOfUnchangedFile --benchmark_min_time=0.05 >"$work/bench.out" 2>&1 || true
    iterations=$(awk '/BM_StampOfUnchangedFile/ {print $(NF)}' "$work/bench.out" | tail -n 1)
    # The benchmark runs its loop a few times, each after writing the file once
    # (an openat, a write and a close); the stamps add only status calls.
    echo "system calls on the file (last run: $iterations stamps); no read, one openat per writing:"
    awk 'NR > 2 && $NF ~ /^[a-z_0-9]+$/ && $NF != "total" {print "  " $NF ": " $4}' "$work/calls"
fi
