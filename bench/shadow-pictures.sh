#!/usr/bin/env bash
# The tiles' pictures of two revisions side by side, pixel by pixel: every
# built kind at every size it allows, in light and dark tint, on clear and on
# frosted glass (`--snapshot-widget`, at scale 2), plus a board of every built
# kind over a generated wallpaper in light and dark. The revision before
# (BEFORE, the merge base with main unless given) is checked out beside this
# one under /tmp and built there (-j4, the shared compiler cache) unless
# BEFORE_BIN names its quorvane already. No pixel may differ by more than
# LIMIT (2 unless set) of 255 in any channel; each picture that does is named
# with its largest difference and where it lies; one the revision before does
# not draw the same twice (a running countdown, a new password) is named
# unsteady instead. The ready-made custom widgets come too (TEMPLATES=0 leaves
# them out; with KIND names only TEMPLATES=1 adds them): each template of
# tests/custom/templates/golden stored in the data folder, at every size it
# allows, still and `--live` (its web sources pointed at a closed port on this
# machine, so the live picture shows what a failed source leaves).
# Exit status 1 when any picture differs.
# Usage: [BEFORE=REV] [BEFORE_BIN=PATH] [LIMIT=N] [JOBS=N] [TEMPLATES=0|1] shadow-pictures.sh [BUILD_DIR] [KIND...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-build}"
shift $(($# > 0 ? 1 : 0))
only=("$@")
limit="${LIMIT:-2}"
jobs="${JOBS:-3}"
after="$build/src/app/quorvane"
[[ -x $after ]] || { echo "shadow-pictures: no $after (build the quorvane target first)" >&2; exit 2; }
command -v convert >/dev/null || { echo "shadow-pictures: ImageMagick's convert is missing" >&2; exit 2; }

before="${BEFORE_BIN:-}"
if [[ -z $before ]]; then
    rev="$(git -C "$root" rev-parse "${BEFORE:-$(git -C "$root" merge-base HEAD main)}")"
    tree="/tmp/qv-before-${rev:0:12}"
    [[ -d $tree ]] || git -C "$root" worktree add --detach "$tree" "$rev" >/dev/null
    [[ -f $tree/build/build.ninja ]] || cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    CCACHE_BASEDIR="$tree" CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" \
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime \
        cmake --build "$tree/build" -j4 --target quorvane >/dev/null
    before="$tree/build/src/app/quorvane"
fi
echo "before: $before"
echo "after:  $after"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# One time of day for both programs: the clocks draw the same hands.
export QVN_TIME="${QVN_TIME:-10:09}"

# Every built kind with every size it allows: KIND SIZE a line.
"$after" --matrix-catalog | python3 -c '
import json, sys
wanted = set(sys.argv[1:])
for w in json.load(sys.stdin)["widgets"]:
    if w.get("built") and (not wanted or w["kind"] in wanted):
        for s in w["sizes"]:
            print(w["kind"], s["size"])
' "${only[@]}" >"$work/cases"

# The templates, stored with fixed ids: "ID SIZE NAME" a line in $work/templates.
templates="${TEMPLATES:-$((${#only[@]} == 0))}"
: >"$work/templates"
if [[ $templates == 1 ]]; then
    python3 - "$root/tests/custom/templates/golden" "$work/custom-widgets.json" "$work/templates" <<'PY'
import json, os, sys, uuid
golden, store, listing = sys.argv[1:4]
widgets, lines = [], []
for name in sorted(os.listdir(golden)):
    if not name.endswith(".json"):
        continue
    w = json.loads(open(os.path.join(golden, name)).read().replace("<id>", str(uuid.uuid5(uuid.NAMESPACE_URL, name)).upper()))
    for source in [w.get("source")] + list(w.get("sources") or []):
        if source and source.get("url"):
            rest = source["url"].split("://", 1)[1]
            source["url"] = "http://127.0.0.1:9" + (rest[rest.index("/"):] if "/" in rest else "/")
    widgets.append(w)
    for size in w.get("sizes") or ["large"]:
        lines.append("%s %s %s" % (w["id"], size, name[:-5]))
json.dump({"schema": 6, "widgets": widgets}, open(store, "w"))
open(listing, "w").write("\n".join(lines) + "\n")
PY
fi

# One picture by both programs: NAME then the mode's arguments (OUT stands for the file).
shoot() {
    local name="$1" which bin args
    shift
    for which in before after; do
        [[ $which == before ]] && bin="$before" || bin="$after"
        args=("${@/#OUT/$work/$which-$name.png}")
        mkdir -p "$work/home-$which-$name/data"
        # A template's picture reads the stored templates.
        [[ $name != template-* ]] || cp "$work/custom-widgets.json" "$work/home-$which-$name/data/"
        QVX_APP_SUPPORT_DIR="$work/home-$which-$name/data" XDG_CONFIG_HOME="$work/home-$which-$name/config" \
            XDG_CACHE_HOME="$work/home-$which-$name/cache" "$bin" "${args[@]}" >"$work/$which-$name.log" 2>&1 || true
    done
    echo "$name"
}
export -f shoot
export before after work

"$after" --wallpapers "$work/wallpapers" >/dev/null 2>&1 || true
wallpaper="$(ls "$work"/wallpapers/*.png 2>/dev/null | head -n1 || true)"
{
    while read -r kind size; do
        for tint in light dark; do
            echo "$kind-$size-$tint-clear --snapshot-widget OUT $kind $size --tint $tint"
            echo "$kind-$size-$tint-frosted --snapshot-widget OUT $kind $size --tint $tint --frosted"
        done
    done <"$work/cases"
    while read -r id size name; do
        echo "template-$name-$size-still --snapshot-widget OUT custom.$id $size"
        echo "template-$name-$size-live --snapshot-widget OUT custom.$id $size --live"
    done <"$work/templates"
    if [[ -n $wallpaper && ${#only[@]} -eq 0 ]]; then
        # Every built kind at its first size, on rows across a tall canvas.
        layout="$(awk 'BEGIN {x = 20; y = 20} !seen[$1]++ {printf "%s%s:%s:%d:%d", n++ ? "," : "", $1, $2, x, y; x += 380; if (x > 1560) {x = 20; y += 380}}' "$work/cases")"
        for tint in light dark; do
            for glass in frosted clear liquid; do
                echo "board-$glass-$tint --snapshot-board OUT --wallpaper $wallpaper --canvas 2000 5200 --layout $layout --glass $glass --tint $tint"
            done
        done
    fi
} >"$work/shots"
echo "pictures: $(wc -l <"$work/shots") by each program"
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 bash -c 'shoot "$@"' _ <"$work/shots" >/dev/null

# Each pair compared: the largest difference and the rectangle of pixels over the limit.
# The largest difference of two pictures in any channel, in 8-bit steps
# (ImageMagick's peak absolute error is in 16-bit ones).
largest() {
    local peak
    peak=$(compare -metric PAE "$1" "$2" null: 2>&1 | awk '{print $1}' || true)
    awk -v p="$peak" 'BEGIN {printf "%d", (p + 256) / 257}'
}
status=0
: >"$work/compared"
while read -r name _; do
    a="$work/before-$name.png" b="$work/after-$name.png"
    if [[ ! -s $a || ! -s $b ]]; then
        echo "MISSING $name" >>"$work/compared"; status=1; continue
    fi
    if [[ "$(identify -format '%w %h' "$a")" != "$(identify -format '%w %h' "$b")" ]]; then
        echo "SIZE $name $(identify -format '%wx%h' "$a") vs $(identify -format '%wx%h' "$b")" >>"$work/compared"
        status=1; continue
    fi
    worst=$(largest "$a" "$b")
    if ((worst <= limit)); then
        echo "same $name max=$worst" >>"$work/compared"
        continue
    fi
    # Drawn again by the revision before: a picture that differs from itself
    # (a running countdown, a new password) is unsteady, not a difference.
    again="$work/again-$name.png"
    mkdir -p "$work/home-again/data"
    [[ $name != template-* ]] || cp "$work/custom-widgets.json" "$work/home-again/data/"
    grep "^$name " "$work/shots" | while read -r _ args; do
        # shellcheck disable=SC2086
        QVX_APP_SUPPORT_DIR="$work/home-again/data" XDG_CONFIG_HOME="$work/home-again/config" \
            XDG_CACHE_HOME="$work/home-again/cache" "$before" ${args/OUT/$again} >/dev/null 2>&1 || true
    done
    if [[ -s $again ]] && (($(largest "$a" "$again") > limit)); then
        echo "UNSTEADY $name max=$worst (the revision before differs from itself by $(largest "$a" "$again"))" >>"$work/compared"
        continue
    fi
    where=$(convert "$a" "$b" -compose difference -composite -separate -evaluate-sequence max \
        -threshold "$(awk -v l="$limit" 'BEGIN {print (l + 0.5) / 255 * 100}')%" -format '%@' info: 2>/dev/null || echo '?')
    echo "DIFFERS $name max=$worst where=$where" >>"$work/compared"
    status=1
done <"$work/shots"
grep -v '^same' "$work/compared" || true
echo "compared=$(grep -c . "$work/compared") same=$(grep -c '^same' "$work/compared" || true)" \
    "unsteady=$(grep -c '^UNSTEADY' "$work/compared" || true) differ=$(grep -c '^DIFFERS' "$work/compared" || true)" \
    "largest_steady=$(sed -nE 's/^(same|DIFFERS) .*max=([0-9]+).*/\2/p' "$work/compared" | sort -n | tail -n1)" \
    "identical=$(grep -c '^same .* max=0$' "$work/compared" || true) limit=$limit"
exit "$status"
