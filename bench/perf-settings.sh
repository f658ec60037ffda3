#!/usr/bin/env bash
# The settings window's performance harness as a benchmark: runs
# `quorvane --perf-scroll` over its seven default sections (general, weather,
# clock, system, custom, lock, about) on fresh stores under private folders
# (the weather asks a closed port on this machine) and keeps the TSV, to be
# compared with the run before (bench/perf-settings-baseline.tsv is one).
# `--ci` is the quick profile: one section, 0.5 s of idle, census and
# pictures only; it aims under 10 s. Prints the wall time and the TSV.
# Usage: perf-settings.sh BUILD_DIR_OR_BINARY [OUT.tsv] [--ci]
set -euo pipefail
target="${1:-build}"
out="${2:-perf-settings.tsv}"
ci=0
for a in "$@"; do [[ $a == --ci ]] && ci=1; done
[[ $out == --ci ]] && out=perf-settings.tsv
app="$target"
[[ -d $target ]] && app="$target/src/app/quorvane"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/x11/weather-offline.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/config/quorvane" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
weather_offline "$work/config"
export QT_QPA_PLATFORM=offscreen TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" \
    QVX_APP_SUPPORT_DIR="$work/data" XDG_RUNTIME_DIR="$work/runtime"
start=$(date +%s%N)
if ((ci)); then
    QVN_PERF_SHOT_ONLY=1 QVN_PERF_IDLE=0.5 "$app" --perf-scroll "$out" general 2>"$work/err" || { cat "$work/err"; exit 1; }
else
    QVN_PERF_MEMORY=1 "$app" --perf-scroll "$out" 2>"$work/err" || { cat "$work/err"; exit 1; }
fi
end=$(date +%s%N)
ms=$(((end - start) / 1000000))
printf 'perf-settings: %s in %d.%d s, results in %s\n' "$( ((ci)) && echo "ci profile" || echo "seven sections")" \
    $((ms / 1000)) $((ms % 1000 / 100)) "$out"
cat "$out"
