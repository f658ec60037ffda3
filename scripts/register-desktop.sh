#!/usr/bin/env bash
# Registers quorvane for this user: its desktop entry (which opens quorvane:
# links and .qvnboard files) and the board file type. Only what changed is
# written again; a missing desktop tool is skipped, never an error.
# Usage: register-desktop.sh /absolute/path/to/quorvane
set -uo pipefail
exe="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
id="io.quorvane.Quorvane"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
mime="$data/mime"

# The Exec value: a plain path as it is (simple openers do not read quotes),
# any other quoted by the desktop-entry rules: inside double quotes \ " ` and
# $ take a backslash, and every backslash is doubled again for the string
# escape of the file format.
if [[ "$exe" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    quoted="$exe"
else
    quoted="\"$(printf '%s' "$exe" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')\""
fi
template="$(cat "$here/data/$id.desktop.in")"
entry="${template%%@EXEC@*}$quoted${template#*@EXEC@}"

mkdir -p "$apps" "$mime/packages"
if [[ ! -f "$apps/$id.desktop" ]] || [[ "$(cat "$apps/$id.desktop")" != "$entry" ]]; then
    printf '%s\n' "$entry" > "$apps/$id.desktop"
    command -v update-desktop-database >/dev/null && update-desktop-database -q "$apps" || true
fi
if ! cmp -s "$here/data/$id.xml" "$mime/packages/$id.xml"; then
    cp "$here/data/$id.xml" "$mime/packages/$id.xml"
    command -v update-mime-database >/dev/null && update-mime-database "$mime" || true
fi
if command -v xdg-mime >/dev/null; then
    for type in x-scheme-handler/quorvane application/x-quorvane-board; do
        if [[ "$(xdg-mime query default "$type" 2>/dev/null)" != "$id.desktop" ]]; then
            xdg-mime default "$id.desktop" "$type" 2>/dev/null || true
        fi
    done
fi
exit 0
