#!/usr/bin/env bash
# The Git Project tile live under a real X server with openbox, over a
# repository made here with git: a shown tile reads it at once (one reading,
# one changed file) and not again before its minute; git runs with the
# repository's filter and monitor programs switched off, so a hostile
# configuration runs nothing. A live capture of the same folder succeeds.
# Every process started here is stopped by its pid.
# Usage: gitstatus-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

repo="$work/project"
mkdir -p "$repo"
g() { GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "$repo" -c init.defaultBranch=main -c user.name=Test -c user.email=t@example.com "$@"; }
g init -q
printf '#!/bin/sh\ntouch "%s"\ncat\n' "$work/pwned" >"$work/evil.sh"
chmod +x "$work/evil.sh"
echo '*.txt filter=evil' >"$repo/.gitattributes"
echo one >"$repo/a.txt"
g add .gitattributes a.txt
g commit -qm "Lay the first stone"
g config core.fsmonitor "$work/evil.sh"
g config filter.evil.clean "$work/evil.sh"
rm -f "$work/pwned"
echo two >"$repo/a.txt"

place_one_tile "$starter" gitstatus large "{\"repositoryPath\": \"$repo\"}"
export QT_LOGGING_RULES="quorvane.widgets.gitstatus.info=true"
start_on_desk
unset QT_LOGGING_RULES
check "the Git Project tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
readings() { grep -c "reading 0 changed" "$desk/app.log" || true; }
for _ in $(seq 100); do [[ "$(readings)" -ge 1 ]] && break; sleep 0.05; done
check "a shown tile reads its folder at once" 1 "$(readings)"
check "the reading counts the changed file" 1 "$(grep -c "reading 0 changed 1" "$desk/app.log" || true)"
sleep 3
check "no second reading before its minute" 1 "$(readings)"
check "the repository's programs did not run" no "$([[ -e "$work/pwned" ]] && echo yes || echo no)"
check "the folder's path is not logged" 0 "$(grep -cF "$repo" "$desk/app.log" || true)"
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window root "$keep/gitstatus-desktop.png" || true
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

lines="$(QT_QPA_PLATFORM=offscreen "$app" --snapshot-widget "$work/live.png" gitstatus large --live --set "repositoryPath=$repo" 2>&1 | grep '^widget' || true)"
check "the live capture succeeds" "widget live ok=true kind=gitstatus" "$lines"
[[ -n "$keep" ]] && cp "$work/live.png" "$keep/gitstatus-live.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
