#!/usr/bin/env bash
# The generated wallpapers and the desktop picture under a private X server,
# bus and GSettings keyfile: written files, a wallpaper given to GNOME by its
# own settings, the record of the picture it replaced, a desktop that cannot
# be given one, and the lock-screen preview showing (and following) the
# GNOME picture. Nothing here reaches the user's own desktop or settings.
# Usage: wallpapers.sh QUORVANE LOCK_PREVIEW_TOOL PLASMA_SHELL_STAND_IN
set -euo pipefail
app="$1"
tool="$2"
plasma="$3"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
session_bus
desktop_only_home
export HOME="$work/home" QVX_APP_SUPPORT_DIR="$work/support" GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$HOME"
keyfile="$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
pixel() { # file x y -> r,g,b
    convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}
mostly() { # r,g,b -> the strongest channel's name
    IFS=, read -r r g b <<<"$1"
    if ((g > r && g > b)); then echo green; elif ((r > g && r > b)); then echo red; else echo other; fi
}

# Eight pictures, or none under a regular file.
"$app" --wallpapers "$work/out" 2>"$work/w.log" && status=0 || status=$?
check "wallpapers: the line" "wallpapers written=8 dir=$work/out" "$(grep '^wallpapers' "$work/w.log")"
check "wallpapers: exit" "0" "$status"
check "wallpapers: ink at 960 x 600" "960x600" "$(identify -format '%wx%h' "$work/out/ink.png")"
touch "$work/plain"
"$app" --wallpapers "$work/plain/under" 2>"$work/w.log" && status=0 || status=$?
check "wallpapers under a file: none" "wallpapers written=0 dir=$work/plain/under" "$(grep '^wallpapers' "$work/w.log")"
check "wallpapers under a file: exit" "1" "$status"

# GNOME's own picture, then a generated one in its place.
convert -size 800x500 xc:'#00c000' "$work/green.png"
convert -size 800x500 xc:'#d00000' "$work/red.png"
gsettings set org.gnome.desktop.background picture-uri "file://$work/green.png"
check "apply midnight" "apply-wallpaper id=midnight count=1" "$("$app" --apply-wallpaper midnight 2>/dev/null)"
check "picture-uri names the screen-sized file" "'file://$QVX_APP_SUPPORT_DIR/Wallpapers/midnight-1440x900.png'" \
    "$(gsettings get org.gnome.desktop.background picture-uri)"
check "picture-uri-dark too" "'file://$QVX_APP_SUPPORT_DIR/Wallpapers/midnight-1440x900.png'" \
    "$(gsettings get org.gnome.desktop.background picture-uri-dark)"
check "zoom" "'zoom'" "$(gsettings get org.gnome.desktop.background picture-options)"
check "the file is that size" "1440x900" "$(identify -format '%wx%h' "$QVX_APP_SUPPORT_DIR/Wallpapers/midnight-1440x900.png")"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
check "the earlier picture is recorded" "file://$work/green.png" "$(jq -r '."quorvane.wallpaper.previous"[]' "$prefs")"
check "the active wallpaper" "midnight" "$(jq -r '.qvn_active_wallpaper' "$prefs")"
check "apply ember" "apply-wallpaper id=ember count=1" "$("$app" --apply-wallpaper ember 2>/dev/null)"
check "the user's picture stays recorded" "file://$work/green.png" "$(jq -r '."quorvane.wallpaper.previous"[]' "$prefs")"
check "ember is active" "ember" "$(jq -r '.qvn_active_wallpaper' "$prefs")"
for id in nope "" ../midnight MIDNIGHT; do
    "$app" --apply-wallpaper "$id" >"$work/a.log" 2>/dev/null && status=0 || status=$?
    check "unknown id [$id]" "apply-wallpaper id=$id count=-1 1" "$(cat "$work/a.log") $status"
done
XDG_CURRENT_DESKTOP=openbox "$app" --apply-wallpaper midnight >"$work/a.log" 2>"$work/a.err" && status=0 || status=$?
check "openbox: none, exit 0" "apply-wallpaper id=midnight count=0 0" "$(cat "$work/a.log") $status"
check "openbox: the line" "apply-wallpaper: this desktop (openbox) cannot be given a picture; GNOME, Cinnamon, MATE, XFCE and KDE Plasma can" \
    "$(grep '^apply-wallpaper:' "$work/a.err")"
check "openbox: GNOME's key untouched" "'file://$QVX_APP_SUPPORT_DIR/Wallpapers/ember-1440x900.png'" \
    "$(gsettings get org.gnome.desktop.background picture-uri)"

# Cinnamon and MATE: their keys from a minimal schema of their names, compiled here.
mkdir -p "$work/schemas"
cat >"$work/schemas/test.desktops.gschema.xml" <<'XML'
<schemalist>
  <enum id="test.options"><value nick="none" value="0"/><value nick="zoom" value="1"/><value nick="scaled" value="2"/></enum>
  <schema id="org.cinnamon.desktop.background" path="/org/cinnamon/desktop/background/">
    <key name="picture-uri" type="s"><default>''</default></key>
    <key name="picture-options" enum="test.options"><default>'scaled'</default></key>
  </schema>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="picture-filename" type="s"><default>''</default></key>
    <key name="picture-options" enum="test.options"><default>'scaled'</default></key>
  </schema>
</schemalist>
XML
glib-compile-schemas "$work/schemas"
export GSETTINGS_SCHEMA_DIR="$work/schemas"
check "Cinnamon" "apply-wallpaper id=ocean count=1" "$(XDG_CURRENT_DESKTOP=X-Cinnamon "$app" --apply-wallpaper ocean 2>/dev/null)"
check "Cinnamon: its URI and zoom" "'file://$QVX_APP_SUPPORT_DIR/Wallpapers/ocean-1440x900.png' 'zoom'" \
    "$(gsettings get org.cinnamon.desktop.background picture-uri) $(gsettings get org.cinnamon.desktop.background picture-options)"
check "MATE" "apply-wallpaper id=slate count=1" "$(XDG_CURRENT_DESKTOP=MATE "$app" --apply-wallpaper slate 2>/dev/null)"
check "MATE: a path and zoom" "'$QVX_APP_SUPPORT_DIR/Wallpapers/slate-1440x900.png' 'zoom'" \
    "$(gsettings get org.mate.background picture-filename) $(gsettings get org.mate.background picture-options)"
unset GSETTINGS_SCHEMA_DIR
XDG_CURRENT_DESKTOP=MATE "$app" --apply-wallpaper slate >"$work/a.log" 2>"$work/a.err" || true
check "MATE without its schema: none, and the line names it" \
    "apply-wallpaper id=slate count=0|apply-wallpaper: the settings schema org.mate.background is not installed" \
    "$(cat "$work/a.log")|$(grep '^apply-wallpaper:' "$work/a.err")"

# XFCE: a stand-in xfconf-query first on PATH records every argument list.
mkdir -p "$work/fake"
cat >"$work/fake/xfconf-query" <<'SH'
#!/bin/sh
printf '%s\037' "$@" >>"$XFCONF_LOG"; printf '\n' >>"$XFCONF_LOG"
case " $* " in *" -l "*)
    echo /backdrop/screen0/monitorscreen/workspace0/last-image
    echo /backdrop/screen0/monitorscreen/workspace1/last-image
    echo /backdrop/screen0/monitorOTHER/workspace3/last-image ;;
esac
SH
chmod +x "$work/fake/xfconf-query"
export XFCONF_LOG="$work/xfconf.log"
check "XFCE" "apply-wallpaper id=forest count=1" \
    "$(PATH="$work/fake:$PATH" XDG_CURRENT_DESKTOP=XFCE "$app" --apply-wallpaper forest 2>/dev/null)"
file="$QVX_APP_SUPPORT_DIR/Wallpapers/forest-1440x900.png"
expected="-c|xfce4-desktop|-l|
-c|xfce4-desktop|-p|/backdrop/screen0/monitorscreen/workspace0/last-image|-n|-t|string|-s|$file|
-c|xfce4-desktop|-p|/backdrop/screen0/monitorscreen/workspace0/image-style|-n|-t|int|-s|5|
-c|xfce4-desktop|-p|/backdrop/screen0/monitorscreen/workspace1/last-image|-n|-t|string|-s|$file|
-c|xfce4-desktop|-p|/backdrop/screen0/monitorscreen/workspace1/image-style|-n|-t|int|-s|5|"
check "XFCE: each workspace's last-image and style, by argument list" "$expected" "$(tr '\037' '|' <"$XFCONF_LOG")"
check "XFCE: no settings file written" "" "$(ls "$XDG_CONFIG_HOME/xfce4" 2>/dev/null || true)"

# KDE: one script to Plasma's shell on the bus; no file of Plasma's is written.
XDG_CURRENT_DESKTOP=KDE "$app" --apply-wallpaper sunrise >"$work/a.log" 2>"$work/a.err" || true
check "KDE without Plasma: none, and the line names it" \
    "apply-wallpaper id=sunrise count=0|apply-wallpaper: nothing owns org.kde.plasmashell on the session bus" \
    "$(cat "$work/a.log")|$(grep '^apply-wallpaper:' "$work/a.err")"
"$plasma" "$work/plasma.log" >"$work/plasma.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/plasma.out" 2>/dev/null && break; sleep 0.05; done
check "KDE" "apply-wallpaper id=sunrise count=1" "$(XDG_CURRENT_DESKTOP=KDE "$app" --apply-wallpaper sunrise 2>/dev/null)"
check "KDE: one script" "1" "$(grep -c -- '--- end of script ---' "$work/plasma.log")"
check "KDE: it names the file as a quoted URI" "var picture = \"file://$QVX_APP_SUPPORT_DIR/Wallpapers/sunrise-1440x900.png\";" \
    "$(head -n1 "$work/plasma.log")"
check "KDE: image plugin and fill mode" "2" "$(grep -c -e 'd.wallpaperPlugin = "org.kde.image";' -e 'd.writeConfig("FillMode", 2);' "$work/plasma.log")"
check "KDE: no appletsrc written" "" "$(ls "$XDG_CONFIG_HOME" | grep -i plasma || true)"

# The lock-screen preview shows the GNOME picture dimmed, and a new one within 6 s.
gsettings set org.gnome.desktop.background picture-uri "file://$work/green.png"
"$tool" >"$work/tool.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q shown "$work/tool.log" 2>/dev/null && break; sleep 0.05; done
# Shown, then drawn: the picture once the screen rests.
settled lock-green 1440x900+0+0
green="$(pixel "$work/lock-green.png" 720 120)"
check "the preview shows the desktop picture" "green" "$(mostly "$green")"
IFS=, read -r _ g _ <<<"$green"
check "dimmed" "yes" "$(((g < 190 && g > 40)) && echo yes || echo no)"
gsettings set org.gnome.desktop.background picture-uri "file://$work/red.png"
seen=no
for _ in $(seq 60); do
    import -window root "$work/lock-red.png"
    [[ "$(mostly "$(pixel "$work/lock-red.png" 720 120)")" == red ]] && { seen=yes; break; }
    sleep 0.1
done
check "a new picture shows within 6 s" "yes" "$seen"
if [[ -n "${QVX_TEST_PICTURES:-}" ]]; then
    mkdir -p "$QVX_TEST_PICTURES"
    cp "$work/lock-green.png" "$work/lock-red.png" "$QVX_TEST_PICTURES/"
fi

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
