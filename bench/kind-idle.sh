#!/usr/bin/env bash
# The idle cost of each kind alone: one large tile of it on the desktop (seconds
# shown where it can show them), the pointer away, under a private Xvfb with
# openbox, at rest (the balanced energy mode) and at smooth pace (the high
# mode). After a warm-up that outlasts the start-up work, prints per kind and
# pace CPU seconds per minute and wake-ups per second over every thread
# (bench/process-cost.sh), then the wake-ups per second of each thread, by name,
# and at the end the kind-by-kind table of both paces.
# Every process started here is stopped by its pid.
# Every kind the program reports as built runs by default (bench/built-kinds.sh),
# at large where it has that size, else at its first size.
# Usage: kind-idle.sh BUILD_DIR [SECONDS] [KIND[:SIZE]...]
set -euo pipefail
build="${1:-build}"
span="${2:-15}"
shift $(($# < 2 ? $# : 2))
kinds=("$@")
warm=15
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
source "$here/built-kinds.sh"
((${#kinds[@]})) || mapfile -t kinds < <(built_kinds "$app")
((${#kinds[@]})) || { echo "kind-idle: $app reports no built kind" >&2; exit 1; }
grid="$build/tests/desktop/desktop_starter_grid"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
source "$here/process-cost.sh"
# Kinds held back from the catalogue are placed and shown too.
app_args=(--with-held-widgets)
read -r _ screen_h < <(xdotool getdisplaygeometry)
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"

# Voluntary context switches by thread name: name, threads, switches.
by_name() { # pid
    for t in /proc/"$1"/task/*; do
        printf '%s %s\n' "$(tr ' ' _ <"$t/comm")" "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
    done 2>/dev/null | awk '{w[$1] += $2; n[$1]++} END {for (k in w) print k, n[k], w[k]}' | sort
}

table="$work/table"
for named in "${kinds[@]}"; do
  kind="${named%%:*}" size=large
  [[ $named == *:* ]] && size="${named#*:}"
  for pace in rest smooth; do
    settings='{"seconds": "show"}'
    [[ $kind == clock ]] && settings='{"seconds": "show", "style": "analog"}'
    # News reads a feed served here, never the default sites.
    if [[ $kind == news ]]; then
        if [[ -z "${news_origin:-}" ]]; then
            source "$here/../tests/x11/answers-site.sh"
            mkdir -p "$work/news"
            { echo '<?xml version="1.0"?><rss version="2.0"><channel><title>Bench</title>'
              for i in $(seq 12); do
                  echo "<item><title>Headline $i</title><link>https://news.example/$i</link><pubDate>$(date -u -R -d "-$((i * 7)) minutes")</pubDate></item>"
              done
              echo '</channel></rss>'; } >"$work/news/feed.xml"
            serve_site "$work/news"
            news_origin="$origin"
        fi
        settings="{\"feeds\": \"$news_origin/feed.xml\"}"
    fi
    place_one_tile "$grid" "$kind" "$size" "$settings"
    # This version seen already, so no What's New window opens over the desktop.
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$pace" "$version" <<'PY'
import json, sys
path, pace, version = sys.argv[1:4]
d = json.load(open(path))
d["quorvane.lastLaunchedVersion"] = version
if pace == "smooth":
    d["quorvane.energyMode"] = "high"
json.dump(d, open(path, "w"))
PY
    xdotool mousemove 1 $((screen_h - 2))
    start_on_desk
    app_pid="${pids[-1]}"
    if [[ -z "$window" ]]; then
        echo "$kind $pace: no window"
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        unset 'pids[-1]'
        continue
    fi
    sleep "$warm"
    by_name "$app_pid" >"$work/threads.before"
    read -r cpu wake _ < <(cost "$app_pid" "$span")
    by_name "$app_pid" >"$work/threads.after"
    # Perf's task-clock of the same window, where perf works (bench/process-cost.sh).
    task=$(cat "$cost_dir/$app_pid.task" 2>/dev/null || echo -)
    printf '%-13s %-6s cpu_s_per_min=%s task_s_per_min=%s wakeups_per_s=%s\n' "$kind" "$pace" "$cpu" "$task" "$wake"
    echo "$kind $pace $cpu $wake" >>"$table"
    # Threads alive at both readings, by name: count and wake-ups a second.
    join "$work/threads.before" "$work/threads.after" |
        awk -v s="$span" '{d = ($5 - $3) / s; if (d >= 0.5) printf "    %-20s x%d %.1f/s\n", $1, $4, d}'
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    unset 'pids[-1]' # stopped: the exit handler must not signal a reused id
    rm -rf "$work/desk" "$work/config" "$work/cache" "$work/data"
  done
done

# Kind by kind: CPU seconds a minute and wake-ups a second at rest and at smooth pace.
echo
printf '%-13s %14s %10s %14s %10s\n' kind rest_cpu_s/min wakeups/s smooth_cpu_s/min wakeups/s
[[ -s $table ]] && awk '{c[$1 " " $2] = $3; w[$1 " " $2] = $4; if (!($1 in seen)) {seen[$1] = 1; order[++n] = $1}}
    END {for (i = 1; i <= n; i++) {k = order[i]; printf "%-13s %14s %10s %14s %10s\n", k,
        c[k " rest"] == "" ? "-" : c[k " rest"], w[k " rest"] == "" ? "-" : w[k " rest"],
        c[k " smooth"] == "" ? "-" : c[k " smooth"], w[k " smooth"] == "" ? "-" : w[k " smooth"]}}' "$table"
