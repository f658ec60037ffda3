#!/usr/bin/env bash
# Memory against the number of tiles: the starter desk, then COUNT small
# tiles of the time kinds for each COUNT given (bench/desk-memory.sh, each
# under an X server of its own, read after SETTLE seconds, 60 unless set),
# and for each the private and resident MB, the time until every panel is
# mapped (start_s) and the MB a tile above the starter (aim: at most 0.35,
# growing linearly).
# Usage: [SETTLE=S] tile-count-memory.sh BUILD_DIR [COUNT...]
set -euo pipefail
build="${1:-build}"
shift || true
counts=("$@")
((${#counts[@]})) || counts=(100 200 300)
here="$(cd "$(dirname "$0")" && pwd)"
read_run() { # desk
    bash "$here/desk-memory.sh" "$build" "$1" 2>/dev/null | awk -v desk="$1" '
        $1 == "quorvane" && $2 == desk {for (i = 3; i <= NF; i++) {split($i, kv, "="); v[kv[1]] = kv[2]}}
        $1 == "quorvane" && $2 == "server" {for (i = 3; i <= NF; i++) {split($i, kv, "="); s[kv[1]] = kv[2]}}
        $1 == "quorvane" && $2 ~ /^start_s=/ {split($2, kv, "="); t = kv[2]}
        END {printf "%s %s %s %s\n", v["private_mb"], v["rss_mb"], s["added_mb"], t == "" ? "-" : t}'
}
read -r base_private base_rss base_server base_start < <(read_run starter)
echo "tiles=4 private_mb=$base_private rss_mb=$base_rss server_added_mb=$base_server start_s=$base_start"
for n in "${counts[@]}"; do
    read -r private rss server start < <(read_run "many:$n")
    awk -v n="$n" -v p="$private" -v r="$rss" -v s="$server" -v t="$start" -v bp="$base_private" -v bs="$base_server" \
        'BEGIN {per = (p - bp) / (n - 4); printf "tiles=%d private_mb=%.1f rss_mb=%.1f server_added_mb=%.1f start_s=%s per_tile_mb=%.3f server_per_tile_mb=%.3f aim=%s\n",
            n, p, r, s, t, per, (s - bs) / (n - 4), per <= 0.35 ? "met" : "not-met"}'
done
