#!/usr/bin/env bash
# The pasted-answer corpus through the running program: each answer's report
# and stored form (ids masked) against its expected file, in a private data,
# config and home folder. With --write the expected files are made anew.
# Usage: answers.sh QUORVANE [--write]
set -uo pipefail
app="$1"
write="${2:-}"
here="$(cd "$(dirname "$0")/../answers" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
unset QVX_LANGUAGE LANGUAGE
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME"
failures=0
count=0
for answer in "$here"/*.txt; do
    name="$(basename "$answer" .txt)"
    expected="$here/$name.expected"
    out="$(timeout 30 "$app" --custom-check "$answer" --no-fetch --json 2>&1; echo "exit $?")"
    out="$(sed -E 's/"id": "[0-9A-F-]{36}"/"id": "…"/' <<<"$out")"
    count=$((count + 1))
    if [[ "$write" == --write ]]; then
        printf '%s\n' "$out" >"$expected"
        continue
    fi
    if [[ "$out" == "$(cat "$expected" 2>/dev/null)" ]]; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        diff <(cat "$expected" 2>/dev/null) <(printf '%s\n' "$out") | sed 's/^/     /'
        failures=$((failures + 1))
    fi
done
[[ "$count" -gt 0 ]] || { echo "FAIL no answers in $here"; exit 1; }
echo "$count answers, $failures failed"
[[ "$failures" -eq 0 ]]
