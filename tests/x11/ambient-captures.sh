#!/usr/bin/env bash
# Pictures of the held-back Ambient Sound tile: without --with-held-widgets
# the kind is unknown to the captures and missing from --list-sizes; with it
# every size it lists is drawn (the example: Rain, playing, 30 min, 0.6). Live
# captures read the player's stored sound ("ocean" shows the ocean, "Ocean"
# is no key and shows rain, as nothing stored does) and leave the
# preferences file as it was. Pictures are told apart by their pixels.
# Usage: ambient-captures.sh QUORVANE [PICTURE_DIR]
set -euo pipefail
app="$1"
keep="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QVX_APP_SUPPORT_DIR="$work/support"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
result() { "$app" "$@" 2>&1 | grep -E "^widget" | tail -n1; }

check "without the flag the kind is not drawn" "widget ok=false kind=ambientsound size=large reason=unknown widget kind" \
    "$(result --snapshot-widget "$work/held.png" ambientsound large)"
check "and no picture is left" no "$([[ -e "$work/held.png" ]] && echo yes || echo no)"
check "and --list-sizes leaves it out" 0 "$("$app" --list-sizes 2>/dev/null | grep -c '^ambientsound:' || true)"
sizes="$("$app" --list-sizes --with-held-widgets 2>/dev/null | sed -n 's/^ambientsound://p')"
check "with the flag it lists five sizes" "small,wide,large,wideTall,banner" "$sizes"
for size in ${sizes//,/ }; do
    check "the $size picture is drawn" "widget ok=true kind=ambientsound size=$size" \
        "$(result --snapshot-widget "$work/$size.png" ambientsound "$size" --with-held-widgets)"
done

live() { # name, stored sound
    printf '{"ambient.sound": "%s", "ambient.volume": 0.6}' "$2" >"$prefs"
    local before; before="$(md5sum <"$prefs")"
    check "the live capture with \"$2\" stored is written" "widget live ok=true kind=ambientsound" \
        "$(result --snapshot-widget "$work/$1.png" ambientsound large --live --with-held-widgets)"
    check "and leaves the preferences as they were" "$before" "$(md5sum <"$prefs")"
}
live ocean ocean
live capital Ocean
live rain rain
d="$(whole ocean capital)"
check "\"ocean\" shows the ocean" yes "$([[ "$d" =~ ^[0-9]+$ && "$d" -gt 1000 ]] && echo yes || echo "no ($d)")"
# A capture on a busy machine may catch a few edge pixels of the glass apart; another sound is thousands.
d="$(whole capital rain)"
check "\"Ocean\" is no key: it shows rain" yes "$([[ "$d" =~ ^[0-9]+$ && "$d" -lt 100 ]] && echo yes || echo "no ($d)")"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
