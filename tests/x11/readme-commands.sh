#!/usr/bin/env bash
# Every command line the README and docs/ show (an indented line is a
# command), run as a reader would run it, in one table: the line, the exit
# status and an output pattern that say what the page promises. A command
# without a row, or a row whose line no page shows any more, fails the test,
# so the pages and the table stay one.
#
# Runs headless on a private session bus, a private X server with openbox and a
# private home. Lines with placeholders run in a filled-in form; lines that
# would install, build or start the desktop run in a form that does not:
#   make run, make test          as `make -n` (what they would run)
#   cmake --build ...            as a dry run of the build tool
#   the whole test_kit           as its test list (CTest runs it whole)
#   links and actions            handed to an instance started with the
#                                settings window only (QVX_CONFIG_ONLY=1)
#   /tmp in the review pictures  a private folder
# Usage: readme-commands.sh SOURCE_DIR BUILD_DIR QUORVANE
set -uo pipefail
src="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
app="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"

if [[ -z "${QV_README_INNER:-}" ]]; then
    QV_README_INNER=1 exec timeout -k 5 280 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"

# A private home as a newcomer has it; `quorvane` is the program under test.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY \
    QVX_CONFIG_SECTION QVN_TIME QVN_SETTLE QVN_SCALE QVN_LAYERS QVN_GLASS
mkdir -p "$HOME/.config/quorvane" "$XDG_RUNTIME_DIR" "$work/bin" "$work/here" "$work/pictures"
chmod 700 "$XDG_RUNTIME_DIR"
ln -s "$app" "$work/bin/quorvane"
export PATH="$work/bin:$PATH"
# The README's folder: its `build` and `samples` as the commands name them.
ln -s "$build" "$work/here/build"
ln -s "$src/samples" "$work/here/samples"
pics="$work/pictures"

# A desktop picture chosen in the preferences, which the wallpaper probe must
# name; links may set values.
python3 - "$work/wallpaper.png" <<'PY'
import struct, sys, zlib
w, h = 64, 36
raw = b"".join(b"\0" + bytes((40, 90, 160)) * w for _ in range(h))
chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
cp "$work/wallpaper.png" "$work/here/wp.png"
printf '{"quorvane.desktopPicture.file": "%s", "quorvane.desktopPicture.placement": "fill", "quorvane.allowURLValues": true, "quorvane.hasSeenGuide.v225": true}' \
    "$work/wallpaper.png" >"$HOME/.config/quorvane/defaults.json"
weather_offline "$HOME/.config"
# The starter desktop's weather tile fails on that closed port and would say so.
export QT_LOGGING_RULES="quorvane.weather*=false"

normalise() { tr -s ' ' <<<"$1"; }
covered=()
# One row: the README line, the exit status it gives, a pattern (grep -E) its
# output (standard output and error together) must match, and the command run
# in its place when the line itself cannot run as it stands.
row() {
    local line="$1" want="$2" pattern="$3" command="${4:-$1}" out status
    covered+=("$(normalise "$line")")
    out="$(cd "$work/here" && timeout 100 bash -o pipefail -c "$command" 2>&1)"
    status=$?
    check "$line: exit status" "$want" "$status"
    if grep -Eq -- "$pattern" <<<"$out"; then
        echo "ok   $line: output matches $pattern"
    else
        echo "FAIL $line: output does not match $pattern; it was:"
        head -n 20 <<<"$out" | sed 's/^/       /'
        failures=$((failures + 1))
    fi
}
png() { python3 -c 'import sys; d=open(sys.argv[1],"rb").read(24); print("png %dx%d" % (int.from_bytes(d[16:20],"big"), int.from_bytes(d[20:24],"big")) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no png")' "$1"; }
export -f png

# --- Two commands, One area at a time ---------------------------------------
row 'make run     # installs what is missing, builds and starts quorvane' 0 \
    'setup\.sh.*cmake --build.*register-desktop\.sh.*src/app/quorvane' \
    "make -n -C '$src' BUILD_DIR='$build' run | tr '\n' ' '"
row 'make test    # installs what is missing, builds and runs every test' 0 \
    'setup\.sh.*cmake --build.*scripts/run-tests\.sh' \
    "make -n -C '$src' BUILD_DIR='$build' test | tr '\n' ' '"
row 'cmake --build build --target test_kit' 0 'no work to do|^\[[0-9]+/[0-9]+\]' \
    'cmake --build build --target test_kit -- -n'
row 'cd build/tests/kit && QT_QPA_PLATFORM=offscreen ./test_kit' 0 '^KitLayout\.$' \
    'cd build/tests/kit && QT_QPA_PLATFORM=offscreen ./test_kit --gtest_list_tests'
row "cd build/tests/kit && QT_QPA_PLATFORM=offscreen ./test_kit --gtest_filter='KitLayout.*'" 0 \
    '^\[  PASSED  \] [1-9][0-9]* tests?\.$'

# --- Command line -----------------------------------------------------------
row 'quorvane --version' 0 '^quorvane [0-9]+\.[0-9]+'
row 'quorvane --help                 # the usage: the modes grouped, each with its arguments' 0 \
    '^quorvane: live widgets .* Custom widgets: .* quorvane --custom-build WISH' "quorvane --help | tr '\n' ' '"
row 'quorvane --counts               # widgets=64 sizes=10 themes=88' 0 '^widgets=64 sizes=10 themes=88$'
row 'quorvane --sizes                # which sizes each kind allows' 0 '^clock( +[x.]){10} +[0-9]+$'
row 'quorvane --list-sizes           # kind:size,size,...' 0 '^clock:[a-zA-Z]+(,[a-zA-Z]+)+$'
row 'quorvane --matrix-catalog       # the catalogue as JSON' 0 '^JSON with [1-9][0-9]* entries$' \
    'quorvane --matrix-catalog | python3 -c "import json,sys; print(\"JSON with %d entries\" % len(json.load(sys.stdin)))"'
# One block per screen of the X server, naming the chosen picture and why.
row 'quorvane --probe-wallpaper      # per screen: the desktop picture the glass refracts, and why' 0 \
    "^screen: [^ ]+ .* source: +chosen in the application .* glass reads: +$work/wallpaper\.png .* placement: +fill" \
    "quorvane --probe-wallpaper | tr '\n' ' '"
row 'quorvane --snapshot-widget out.png clock large [--bare] [--frosted] [--tint auto|light|dark] [--wallpaper-color #RRGGBB] [--set key=value]' 0 \
    '^widget ok=true kind=clock size=large png 408x408$' \
    'quorvane --snapshot-widget out.png clock large --bare --frosted --tint dark --wallpaper-color "#202830" --set style=digital 2>&1 | tr "\n" " "; png out.png'
row 'widget ok=true kind=clock size=large' 0 '^widget ok=true kind=clock size=large$' \
    'quorvane --snapshot-widget out.png clock large'
row 'widget ok=false kind=clock size=large reason=the output folder does not exist' 1 \
    '^widget ok=false kind=clock size=large reason=the output folder does not exist$' \
    'quorvane --snapshot-widget missing/out.png clock large'
row 'quorvane --snapshot out.png [THEME]   # the starter arrangement on the wallpaper' 0 \
    '^--snapshot ok=true path=out.png theme=default$' 'quorvane --snapshot out.png'
row 'quorvane --snapshot-widget out.png clock large --live [--resize-to wide]   # after it ran a while, off screen' 0 \
    '^widget live ok=true kind=clock$' 'QVN_SETTLE=3 quorvane --snapshot-widget out.png clock large --live --resize-to wide'
row 'quorvane --snapshot-widget out.png clock large --panel [--resize-to wide]  # in its real desktop panel (X11)' 0 \
    '^panel frame=.* widget panel ok=true kind=clock $' \
    'QVN_SETTLE=3 quorvane --snapshot-widget out.png clock large --panel --resize-to wide 2>&1 | tr "\n" " "'
# A custom widget in its own data folder, its source on this machine: two live
# captures make one GET each, with the design's User-Agent and Accept and the
# source's header, and send back no cookie although the first answer set one.
python3 -u "$here/custom-source.py" >"$work/custom-source.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^port ' "$work/custom-source.log" 2>/dev/null && break; sleep 0.05; done
custom_port="$(sed -n 's/^port //p' "$work/custom-source.log")"
mkdir -p "$work/custom-data"
printf '{"schema": 6, "widgets": [{"schema": 6, "id": "7A1DE000-0000-4000-8000-000000000001", "name": "Tide", "sizes": ["large", "wide"], "source": {"url": "http://127.0.0.1:%s/tide.json", "headers": {"X-Tide-Key": "k1"}}, "rows": [{"elements": [{"type": "text", "text": "{data:place}"}, {"type": "value", "path": "level"}]}]}]}' \
    "$custom_port" >"$work/custom-data/custom-widgets.json"
# The user allowed the widget to ask this machine's server.
mkdir -p "$work/custom-config/quorvane"
printf '{"custom.networkSources.chosen": ["7A1DE000-0000-4000-8000-000000000001|127.0.0.1:%s"]}' "$custom_port" \
    >"$work/custom-config/quorvane/defaults.json"
row 'quorvane --snapshot-widget t.png custom.<UUID> large --live   # a widget of custom-widgets.json after one GET of each of its sources, off screen' 0 \
    '^widget live ok=true kind=custom\.7A1DE000-0000-4000-8000-000000000001 widget live ok=true kind=custom\.7A1DE000-0000-4000-8000-000000000001 request /tide\.json ua=Quorvane \(custom widget\) accept=application/json, \*/\*;q=0\.5 key=k1 cookie= request /tide\.json ua=Quorvane \(custom widget\) accept=application/json, \*/\*;q=0\.5 key=k1 cookie= png 252x252 $' \
    "for n in 1 2; do QVX_APP_SUPPORT_DIR='$work/custom-data' XDG_CONFIG_HOME='$work/custom-config' QVN_SETTLE=40 quorvane --snapshot-widget t.png custom.7A1DE000-0000-4000-8000-000000000001 large --live 2>&1 | grep '^widget' | tr '\\n' ' '; done; sleep 0.2; grep '^request' '$work/custom-source.log' | tr '\\n' ' '; png t.png | tr '\\n' ' '"
row 'quorvane --snapshot-lock out.png [--all] [--regions] [--scale 1…4]   # the lock-screen arrangement' 0 \
    '^lock ok=true' 'quorvane --snapshot-lock out.png --all --regions --scale 2'
row 'quorvane --snapshot-lockpane lp.png [--page arrange|privacy|options] [--light]   # the Lock Screen section, 1280 px wide' 0 \
    '^lockpane ok=true png 1280x[0-9]+ lockpane ok=true png 1280x[0-9]+$' \
    'quorvane --snapshot-lockpane lp.png 2>&1 | grep "^lockpane" | tr "\n" " "; png lp.png | tr "\n" " "; quorvane --snapshot-lockpane p.png --page privacy --light 2>&1 | grep "^lockpane" | tr "\n" " "; png p.png'
row 'quorvane --snapshot-config out.png [KIND] [--dark] [--width W]   # the settings window on one section' 0 \
    '^config ok=true path=out.png kind=worldclock dark=false png 2520x1640 config ok=true path=n.png kind=lock dark=true png 1600x1640$' \
    'quorvane --snapshot-config out.png 2>&1 | grep "^config" | tr "\n" " "; png out.png | tr "\n" " "; quorvane --snapshot-config n.png lock --dark --width 300 2>&1 | grep "^config" | tr "\n" " "; png n.png'
row 'quorvane --snapshot-demo d.png news [SIZE]   # a film as stills: the map cell (tenths grid, numbered beats), then each moment with its pointer; an unknown kind writes nothing' 0 \
    '^demo ok=true kind=news png 2109x429 demo ok=true kind=clock png 429x429 demo ok=false kind=nosuch reason=unknown widget kind no-file$' \
    'quorvane --snapshot-demo d.png news nosize 2>&1 | grep "^demo" | tr "\n" " "; png d.png | tr "\n" " "; quorvane --snapshot-demo c.png clock large 2>&1 | grep "^demo" | tr "\n" " "; png c.png | tr "\n" " "; quorvane --snapshot-demo u.png nosuch 2>&1 | grep "^demo" | tr "\n" " "; test -e u.png || echo no-file'
row 'quorvane --snapshot-board out.png --wallpaper wp.png [--canvas W H] [--layout kind:size:x:y,...] [--glass frosted|clear|liquid] [--tint auto|light|dark] [--set key=value]' 0 \
    '^board ok=true widgets=2 png 1600x1000$' \
    'quorvane --snapshot-board out.png --wallpaper wp.png --canvas 800 500 --layout clock:large:40:40,worldclock:wide:300:40 --glass frosted --tint light --set style=digital 2>&1 | tr "\n" " "; png out.png'
row 'quorvane --snapshot-board out.png --wallpaper wp.png --preset work   # a ready-made desktop (work, calm, developer, aesthetic) as its 224 × 130 sample picture' 0 \
    '^board ok=true widgets=7 png 224x130$' \
    'quorvane --snapshot-board out.png --wallpaper wp.png --preset work 2>&1 | tr "\n" " "; png out.png'
row 'quorvane --snapshot-presets DIR [--theme ID] [--glass frosted|clear|liquid] [--tint auto|light|dark]   # the four sample pictures as DIR/desktop-<id>.png, over the evening gradient' 0 \
    '^presets ok=true path=pp pictures=4 png 224x130 png 224x130$' \
    'quorvane --snapshot-presets pp --theme ocean --glass frosted --tint dark 2>&1 | tr "\n" " "; png pp/desktop-work.png | tr "\n" " "; png pp/desktop-aesthetic.png'
row 'quorvane --snapshot-share out.png   # the sample board "Calm desk" as a shared board'"'"'s picture' 0 \
    '^--snapshot-share ok=true path=out.png theme=default$' 'quorvane --snapshot-share out.png'
row 'quorvane --snapshot-glass g.png [frosted|clear|liquid] [--wallpaper p.png] [--strength 0…1] [--tint auto|light|dark] [--no-picture]   # six tiles over the desktop picture, 2400 × 1520' 0 \
    '^glass ok=true style=frosted png 2400x1520$' \
    'quorvane --snapshot-glass g.png frosted --wallpaper wp.png --strength 0.5 --tint dark 2>&1 | tr "\n" " "; png g.png'
row 'quorvane --snapshot-glass-hero h.png frosted --wallpaper p.png [--big] [--best]   # the large glass boards, 3200 × 2000' 0 \
    '^glass-hero ok=true style=frosted png 3200x2000$' \
    'quorvane --snapshot-glass-hero h.png frosted --wallpaper wp.png --big 2>&1 | tr "\n" " "; png h.png'
row 'quorvane --snapshot-livebg l.png   # six stills of the live sky through a day, 1104 × 468' 0 \
    '^--snapshot-livebg ok=true path=l.png theme=default png 1104x468$' 'quorvane --snapshot-livebg l.png 2>&1 | tr "\n" " "; png l.png'
row 'quorvane --wallpapers DIR       # the eight generated wallpapers as DIR/<id>.png, 960 × 600' 0 \
    '^wallpapers written=8 dir=walls png 960x600$' 'quorvane --wallpapers walls 2>&1 | tr "\n" " "; png walls/ink.png'
# No desktop is named here: nothing is set, and the line says why.
row 'quorvane --apply-wallpaper midnight   # drawn at the screen'"'"'s size and given to the desktop through its own settings' 0 \
    '^apply-wallpaper: this desktop \(unnamed\) cannot be given a picture; .* apply-wallpaper id=midnight count=0 $' \
    'quorvane --apply-wallpaper midnight 2>&1 | tr "\n" " "'
row 'quorvane --restore-wallpaper    # puts back the pictures generated wallpapers replaced: restore-wallpaper count=N' 1 \
    'restore-wallpaper: no replaced picture is recorded .*restore-wallpaper count=0 |restore-wallpaper count=0 .*restore-wallpaper: no replaced picture is recorded' \
    'quorvane --restore-wallpaper 2>&1 | tr "\n" " "'
row 'quorvane --icon icon.png        # the application icon, 1024 × 1024, transparent around its square' 0 \
    '^icon ok=true path=icon\.png png 1024x1024$' 'quorvane --icon icon.png 2>&1 | tr "\n" " "; png icon.png'
row 'quorvane --render-badges DIR    # every widget kind'"'"'s and settings section'"'"'s 3D badge, 320 × 320' 0 \
    '^rendered ([1-9][0-9]*) badges to badges/new \1 png 320x320$' \
    'quorvane --render-badges badges/new | tail -n 1 | tr "\n" " "; ls badges/new | grep -c "\.png$" | tr "\n" " "; png badges/new/clock.png'
row 'quorvane --render-symbols DIR names.txt   # each known symbol of the list once as DIR/<name>.png, 192 × 192, transparent around, and as DIR/<name>~mc.png in its own colours when it has them; unknown names are skipped, none rendered exits 1' 0 \
    '^rendered 3 symbols \(1 in colour\) to sym cloud.sun.fill.png cloud.sun.fill~mc.png play.fill.png star.fill.png png 192x192 rendered 0 symbols \(0 in colour\) to sym status=1$' \
    'printf "star.fill\nplay.fill\nstar.fill\nno.such\ncloud.sun.fill\n" > names.txt; : > none.txt; quorvane --render-symbols sym names.txt | tr "\n" " "; ls sym | tr "\n" " "; png sym/star.fill.png | tr "\n" " "; quorvane --render-symbols sym none.txt | tr "\n" " "; echo "status=${PIPESTATUS[0]}"'
row 'quorvane --snapshot-kit kit.png [--dark]   # every control of the settings window, 920 px wide' 0 \
    '^kit ok=true path=kit.png png 920x[0-9]+$' 'quorvane --snapshot-kit kit.png --dark 2>&1 | tr "\n" " "; png kit.png'
row "QVX_SETTINGS_PAGE=desktop quorvane --snapshot-general d.png [--dark]   # a page of Settings & Design (look, desktop, layouts, app, more), 920 px wide" 0 \
    '^general ok=true path=d.png png 920x[0-9]+$' 'QVX_SETTINGS_PAGE=app quorvane --snapshot-general d.png --dark 2>&1 | tr "\n" " "; png d.png'
row 'quorvane --snapshot-settings a.png [THEME] [STRENGTH] [--dark]   # the Look page (glass looks, palettes), 920 px wide; QVN_GLASS=clear|liquid' 0 \
    '^settings ok=true path=a.png theme=ocean strength=0.6 dark=true png 920x[0-9]+$' 'quorvane --snapshot-settings a.png ocean 0.6 --dark 2>&1 | tr "\n" " "; png a.png'
row 'quorvane --snapshot-tutorial t.png STEP [THEME]   # one step (0–5) of the first-run guide, 1280 × 1260, always dark' 0 \
    '^tutorial ok=true step=0 theme=default png 1280x1260 tutorial ok=true step=5 theme=ocean $' \
    'QVN_GUIDE_T=2.5 quorvane --snapshot-tutorial t.png 0 2>&1 | tr "\n" " "; png t.png | tr "\n" " "; quorvane --snapshot-tutorial t5.png 99 ocean 2>&1 | tr "\n" " "'
row "quorvane --snapshot-whatsnew w.png PAGE [--update-preview]   # one page (0–8) of What's New, 1280 px wide, always dark" 0 \
    'png 1280x[0-9]+ png 1280x[0-9]+ 1 $' \
    'quorvane --snapshot-whatsnew w.png 0 --update-preview && png w.png | tr "\n" " "; quorvane --snapshot-whatsnew w7.png 99 && png w7.png | tr "\n" " "; quorvane --snapshot-whatsnew missing/w.png 0; echo "$? "'

row "quorvane --snapshot-whatsnew w.png 0 --slide NAME   # the window holding one page alone: a highlight (custom224, ai225, show226, …) or a fixed page (liquidDark … glass) by its exact name; an unknown name writes nothing and exits 1" 0 \
    "png 1280x[0-9]+ png 1280x[0-9]+ unknown What.s New page Custom224 1 no file $" \
    'quorvane --snapshot-whatsnew w.png 0 --slide custom224 && png w.png | tr "\n" " "; quorvane --snapshot-whatsnew l.png x --slide layered && png l.png | tr "\n" " "; quorvane --snapshot-whatsnew nopage.png 0 --slide Custom224 2>&1 | tr "\n" " "; echo -n "$? "; [ -e nopage.png ] || echo "no file "'

row 'quorvane --snapshot-lsintro i.png [PAGE]   # one page (0–4) of the lock-screen intro, 1160 × 1152, always dark' 0 \
    '^lsintro ok=true page=2 png 1160x1152 lsintro ok=true page=99 $' \
    'quorvane --snapshot-lsintro i.png 2 2>&1 | tr "\n" " "; png i.png | tr "\n" " "; quorvane --snapshot-lsintro i4.png 99 2>&1 | tr "\n" " "'
row 'quorvane --snapshot-promo p.png [--triple] [--store N] [--boxfair 1–5] [--appstore-badge FILE] [--scale X]   # the promotional board: live tiles on a drawn laptop in two (or three) glass looks, or a partner-store scene, 1600 × 1000 points' 0 \
    '^promo ok=true png 1600x1000 promo ok=false reason=the output folder does not exist 1 promo ok=true png 1600x1000 $' \
    'quorvane --snapshot-promo p.png --scale 1 2>&1 | tr "\n" " "; png p.png | tr "\n" " "; quorvane --snapshot-promo missing/p.png 2>&1 | tr "\n" " "; echo -n "$? "; quorvane --snapshot-promo b.png --boxfair 5 --scale 1 2>&1 | tr "\n" " "; png b.png | tr "\n" " "'
row 'quorvane --hero-frames DIR [FPS] [--liquid] [--scale X]   # the custom build hero'"'"'s loop (11.1 s) as DIR/frame-00000.png … and DIR/poster.png, 1100 × 188 points' 0 \
    '^frames 11 fps 1\.0 seconds 11\.1 hero ok=true frames=11 dir=h 12 png 1100x188 frames 11 fps 1\.0 seconds 11\.1 hero ok=true frames=11 dir=l differs$' \
    'quorvane --hero-frames h 1 --scale 1 2>&1 | tr "\n" " "; ls h | wc -l | tr "\n" " "; png h/poster.png | tr "\n" " "; quorvane --hero-frames l 1 --liquid --scale 1 2>&1 | tr "\n" " "; cmp -s h/poster.png l/poster.png || echo differs'
row 'quorvane --film DIR stacks FRAMES [--start S] [--fps N] [--scale X]   # the stacking demonstration as DIR/frame-00000.png …, 920 × 640' 0 \
    '^film ok=true scene=stacks frames=3 dir=f png 920x640 3$' \
    'quorvane --film f stacks 3 --start 2.7 --fps 30 --scale 2 2>&1 | tr "\n" " "; png f/frame-00002.png | tr "\n" " "; ls f | grep -c "^frame-0000[0-2]\.png$"'

row 'quorvane --film DIR lock|lockmac|lockweb FRAMES [--scale X]   # the lock screen with its demo widgets, 1440 × 900; or on a 1512 × 982 screen inside a drawn laptop, transparent around (lockweb: four widgets in clear glass)' 0 \
    '^film ok=true scene=lockmac frames=1 dir=m png 1698x1254 film ok=true scene=lock frames=1 dir=k png 1440x900 $' \
    'quorvane --film m lockmac 1 --scale 1 2>&1 | tr "\n" " "; png m/frame-00000.png | tr "\n" " "; quorvane --film k lock 1 --scale 1 2>&1 | tr "\n" " "; png k/frame-00000.png | tr "\n" " "'

row 'quorvane --film DIR SCENE FRAMES [--theme T] [--set k=v]… [--fps N] [--scale X] [--strength S] [--start S] [--frosted]   # SCENE: desk, desk2, desk3, deskempty, deskmain, deskmainempty, lockfilm, stacks, gallery, picker, w:KIND[:SIZE], custom:N[:SIZE]; 0 frames makes DIR alone' 0 \
    '^film ok=true scene=w:clock:huge frames=1 dir=w png 752x752 film ok=true scene=gallery frames=1 dir=g png 1520x[0-9]+ film ok=true scene=w:clock frames=0 dir=z 0 $' \
    'quorvane --film w w:clock:huge 1 --set face=classic --frosted 2>&1 | tr "\n" " "; png w/frame-00000.png | tr "\n" " "; quorvane --film g gallery 1 2>&1 | tr "\n" " "; png g/frame-00000.png | tr "\n" " "; quorvane --film z w:clock 0 2>&1 | tr "\n" " "; ls z | wc -l | tr "\n" " "'
row 'quorvane --matrix-batch FILE   # a JSON list of widget pictures drawn in one run: one {"ok":…,"path":…} line each; run only batch files you wrote' 1 \
    '^\{"ok":true,"path":"a\\/c.png"\} \{"ok":false,"path":"\?"\} png 504x504 $' \
    'mkdir -p a; printf "[{\"kind\":\"clock\",\"size\":\"large\",\"path\":\"a/c.png\"},{\"kind\":\"clock\"}]" >m.json; quorvane --matrix-batch m.json 2>&1 | tr "\n" " "; s=$?; png a/c.png | tr "\n" " "; exit $s'
row 'quorvane --snapshot-browse b.png [--dark]   # the widget browse page: title, search, chips, favourites and every category, 1240 px wide' 0 \
    '^browse ok=true path=b.png png 1240x[0-9]+$' 'quorvane --snapshot-browse b.png --dark 2>&1 | tr "\n" " "; png b.png'
row "quorvane --snapshot-gallery g.png [THEME]   # the add-widgets gallery, a card per kind in the theme's widget look, 1520 px wide" 0 \
    '^--snapshot-gallery ok=true path=g.png theme=default png 1520x[0-9]+$' 'quorvane --snapshot-gallery g.png 2>&1 | tr "\n" " "; png g.png'
row 'quorvane --snapshot-customeditor e.png [TEMPLATE] [--json] [--dark]   # the custom widget editor on a ready-made widget (system; an unknown id the first), 1720 px wide' 0 \
    'customeditor ok=true path=e.png png 1720x[0-9]+ selected$' 'quorvane --snapshot-customeditor e.png system --json 2>&1 | tr "\n" " "; png e.png | tr "\n" " "; quorvane --snapshot-customeditor p.png system 2>/dev/null; QVX_CANVAS_SELECT=0 quorvane --snapshot-customeditor q.png system 2>/dev/null; cmp -s p.png q.png || echo selected'
row 'quorvane --snapshot-ad a.png [VARIANT] [THEME]   # an advertising picture at scale 2: real tiles cut into clear and frosted glass under the brand copy; VARIANT 0 wide 1600 × 900 (also any number but 1–7), 1 square 1200 × 1200, 2 portrait 1200 × 1500, 3 side by side, 4–7 decks (also the split screens --snapshot-shot s.png [VARIANT] [THEME] [--plain] [--boxfair], the store shots --snapshot-store s.png live|grid|themes|stacks [--lang L] [--scale X] and the lock-screen shot --snapshot-lockshot k.png [en] [--scale 1…4], 1600 × 1000)' 0 \
    'ad ok=true variant=9 png 3200x1800 ad ok=true variant=1 png 2400x2400 lockshot ok=true lang=en png 1600x1000 store ok=false kind=nope reason=no store screenshot of that kind no-file no-qvn$' \
    'export TMPDIR="$PWD/t" XDG_RUNTIME_DIR="$PWD/r"; mkdir -p -m 700 t r; quorvane --snapshot-ad ad.png 9 2>&1 | tr "\n" " "; png ad.png | tr "\n" " "; quorvane --snapshot-ad sq.png 1 2>&1 | tr "\n" " "; png sq.png | tr "\n" " "; quorvane --snapshot-lockshot k.png en --scale 0.5 2>&1 | tr "\n" " "; png k.png | tr "\n" " "; quorvane --snapshot-store store.png nope 2>&1 | tr "\n" " "; test -e store.png || echo -n "no-file "; ls t | grep -q ^qvn- || echo no-qvn'
row 'quorvane --snapshot-notice n.png [FEED] [--dark]   # a feed file'"'"'s first notice (else the built-in sample) as banner, About card and sheet, 1560 px wide' 0 \
    '^notice ok=true png 1560x[0-9]+ notice ok=false reason=no notice in the feed none$' \
    'quorvane --snapshot-notice n.png --dark 2>&1 | tr "\n" " "; png n.png | tr "\n" " "; echo "{\"noticesDisabled\":true}" >off.json; quorvane --snapshot-notice o.png off.json 2>&1 | tr "\n" " "; [[ -e o.png ]] && echo some || echo none'
row 'quorvane --snapshot-brimlet b.png [--halyard]   # the Brimlet (or Halyard) product sheet, 1280 px wide, no result line' 0 \
    '^png 1280x[0-9]+ png 1280x[0-9]+ $' \
    'quorvane --snapshot-brimlet b.png 2>&1 | tr "\n" " "; png b.png | tr "\n" " "; quorvane --snapshot-brimlet h.png --halyard 2>&1 | tr "\n" " "; png h.png | tr "\n" " "'
row 'quorvane --snapshot-aiprompt a.png [--light]   # the sheet that builds a custom widget with AI, at its own size, dark unless --light; with no model server answering, the copy-paste prompt; no result line' 0 \
    '^0 png 1120x[0-9]+ png 1120x[0-9]+ $' \
    'quorvane --snapshot-aiprompt ai.png 2>&1 | tr "\n" " "; echo -n "$? "; png ai.png | tr "\n" " "; QVX_AI_AVAILABILITY=ready quorvane --snapshot-aiprompt air.png --light 2>&1 | tr "\n" " "; png air.png | tr "\n" " "'
row 'quorvane --snapshot-glassintro gi.png   # the glass looks introduction, 1440 px wide, always dark' 0 \
    '^--snapshot-glassintro ok=true path=gi.png theme=default png 1440x[0-9]+$' \
    'quorvane --snapshot-glassintro gi.png 2>&1 | tr "\n" " "; png gi.png'
row 'quorvane --probe-skylight       # reports that windows cannot be raised over the lock screen' 0 '^RESULT +: FAILED$'
row 'quorvane --probe-skylight-hold [SECONDS]   # the same with a test window kept for SECONDS (25)' 0 \
    '^raised +: false$' 'quorvane --probe-skylight-hold 1'
# Exit 1 is this machine having no temperature sensor, as the line says.
row 'quorvane --sensors              # the temperatures and fans the Temperature and Fans widgets read; exits 1 when no temperature is found' 0 \
    '^fans: +' 'quorvane --sensors 2>&1; [ $? -le 1 ]'
# Against a closed port on this machine, never the default public server.
row 'quorvane --probe-sensors        # four lines: the cameras, whether a microphone runs, who records, who holds a camera' 0 \
    '^microphone, device running: (true|false)$'
row 'quorvane --camera               # the Mirror'"'"'s camera access, the cameras, the default camera'"'"'s device node' 0 \
    '^device:  (none|/dev/)'
row 'quorvane --speedtest-cli        # one speed test: progress on standard error, "phase=done down=… up=… ping=…" on standard output' 1 \
    '^phase=failed\("No connection to the test server"\) down=-1\.0 up=-1\.0 ping=-1\.0$' \
    'd="$(mktemp -d)"; mkdir -p "$d/quorvane"; printf "{\"quorvane.speedtest.host\": \"http://127.0.0.1:9\"}" >"$d/quorvane/defaults.json"; XDG_CONFIG_HOME="$d" quorvane --speedtest-cli 2>/dev/null; s=$?; rm -rf "$d"; exit $s'

# A page on this machine's own server: the engine without GPU, and as root without its sandbox.
mkdir -p "$work/site"
printf '<!doctype html><html><body><h1>Probe page</h1></body></html>' >"$work/site/index.html"
python3 -u "$here/static-site.py" "$work/site" >"$work/site.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^port ' "$work/site.log" 2>/dev/null && break; sleep 0.05; done
site_port="$(sed -n 's/^port //p' "$work/site.log")"
engine_env="QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"
[[ "$(id -u)" == 0 ]] && engine_env="$engine_env QTWEBENGINE_DISABLE_SANDBOX=1"
row 'quorvane --web out.png http://127.0.0.1:8080/   # the page as a Web Page tile loads it, 900 × 600 (X11)' 0 \
    '^web ok=true path=out\.png png 900x600$' \
    "env $engine_env quorvane --web out.png http://127.0.0.1:$site_port/ 2>&1 | grep '^web ' | tr '\\n' ' '; png out.png"

# The sample widget works; its cleaned form follows the report.
row 'quorvane --custom-check samples/custom-widget.json --strict --no-repair --no-fetch [--json]   # a custom widget file read, cleaned and checked' 0 \
    '^json: found decode: ok widget: Desk · sizes small,wide · 2 rows · 3 elements values resolved: 0 verdict: WORKS \{ .*"schema": 3,' \
    'quorvane --custom-check samples/custom-widget.json --strict --no-repair --no-fetch --json | tr "\n" " "'
# The sample answer is repaired into a widget; its stored form follows.
row 'quorvane --custom-check samples/custom-answer.txt --no-fetch [--no-repair] [--json]   # an assistant'"'"'s answer read leniently, repaired, cleaned and checked' 0 \
    '^json: found decode: ok widget: CPU · sizes small,wide · 2 rows · 2 elements repaired: Tidied the JSON .* repaired: Read \{cpu_usage\} as \{cpu\}\. .*verdict: WORKS \{ .*"symbol": "cpu\.fill"' \
    'quorvane --custom-check samples/custom-answer.txt --no-fetch --no-repair --json | tr "\n" " "'

# A widget reading this machine's own server: one source line, its sheet of two sizes.
printf '{"bitcoin":{"eur":90000,"usd":100000}}' >"$work/site/prices.json"
printf '{"name":"Coins","sizes":["small","wide"],"source":{"url":"http://127.0.0.1:%s/prices.json?api_key=S3CRET"},"rows":[{"elements":[{"type":"text","text":"{data:bitcoin_eur}"}]}]}' \
    "$site_port" >"$work/here/w.json"
row 'quorvane --custom-check w.json [--png sheet.png]   # a widget checked against what its sources answer; its sizes drawn as desktop tiles' 0 \
    '^json: found .*repaired: “bitcoin_eur” is not in the answer; reading “bitcoin\.eur” instead\. source: http://127\.0\.0\.1:[0-9]+/prices\.json\?api_key=… → ok \(2 fields\) values resolved: 1 verdict: WORKS png 748x296$' \
    'quorvane --custom-check w.json --png sheet.png | tr "\n" " "; png sheet.png'
# One template, which reads no source, so nothing leaves this machine.
row 'quorvane --custom-check-templates [ID]   # every ready-made custom widget (or one) made, fetched, examined and measured' 0 \
    '^ok     blank \(0 sources\) +fill: small [0-9]+×[0-9]+, wide [0-9]+×[0-9]+ 0 broken $' \
    'quorvane --custom-check-templates blank | tr "\n" " "'
# The designer lays a template out anew, offline; its variants drawn as three pictures.
row 'quorvane --custom-design SOURCE WISH [--detail simple|detailed|rich] [--refine NAME]… [--variants] [--png P]   # a custom widget laid out anew by the designer: scores, sizes, rows and whether every value stayed' 0 \
    '^timing: review [0-9.]+ ms · design [0-9.]+ ms before: [0-9]+ .*designed: score [0-9]+ · sizes [a-zA-Z,]+ · rows [0-9]+ · data kept true .*cards: .* hero: .* list: .*data kept true png [0-9]+x[0-9]+ png [0-9]+x[0-9]+ png [0-9]+x[0-9]+ $' \
    '{ quorvane --custom-design template:system "" && QVX_OFFLINE=1 quorvane --custom-design template:system "" --variants --png v.png && for f in v-1cards.png v-2hero.png v-3list.png; do png $f; done; } 2>/dev/null | tr "\n" " "'
row 'quorvane --custom-fix-request samples/custom-answer.txt [--de]   # the correction request the app would send back to the assistant' 0 \
    '^Das Widget, das du geschrieben hast.*DAS WIDGET, WIE ES JETZT IST' \
    'quorvane --custom-fix-request samples/custom-answer.txt --de | tr "\n" " "'

# The sample planner answer composes into a widget of two clocks, which ask no source.
row 'quorvane --custom-plan samples/custom-plan.txt "Berlin and Tokyo time" [--png P]   # the AI planner'"'"'s answer composed into a checked widget: its report, then the widget'"'"'s file' 0 \
    '^widget: Cities · sizes [a-z,]+ · [0-9]+ rows · 0 sources .*\{time@Asia/Tokyo\}.* png [0-9]+x[0-9]+ $' \
    '{ quorvane --custom-plan samples/custom-plan.txt "Berlin and Tokyo time" --png plan.png && png plan.png; } 2>/dev/null | tr "\n" " "'

# The prompt for any assistant, with its wish placeholder and the checked services.
row 'quorvane --custom-prompt [de]   # the copy-paste prompt that lets any assistant write a custom widget (German after "de")' 0 \
    '^You are an expert designer of desktop widgets\..*===== MY WISH ===== \[PUT YOUR WISH HERE\].*VERIFIED SOURCES.*"schema": 6.*Du bist ein erfahrener Gestalter.*===== MEIN WUNSCH =====' \
    '{ quorvane --custom-prompt && quorvane --custom-prompt de; } | tr "\n" " "'
# No model server is asked in a switched-off builder: the one explaining line.
row 'quorvane --custom-build WISH [--png P]   # one wish built by your own model server: steps, rounds, the widget and "verdict: WORKS|PARTLY|BROKEN" or "no model: …" (exit 1)' 1 \
    '^no model: switchedOff\. Building with a model server is switched off\.' \
    'QVX_AI_AVAILABILITY=off quorvane --custom-build "Bitcoin in euro please"'

# One section, pictures only: its open time, its census and its picture.
row 'quorvane --perf-scroll p.tsv [SECTION…] [--energy high|balanced|saver] [--liquid]   # the settings window measured off screen, one TSV (see "The settings window'"'"'s performance harness" in docs/benchmarks.md)' 0 \
    '^metric open_ms layers png 1180x800$' \
    'QVN_PERF_SHOT_ONLY=1 QVN_PERF_SHOT=ps quorvane --perf-scroll p.tsv general --energy saver --liquid 2>/dev/null && cut -f2 p.tsv | tr "\n" " "; png ps/general-1180.png'

# --- Review pictures, into a private folder in place of /tmp ------------------
review() { # README line, the picture it must leave
    row "$1" 0 "^picture: png [1-9][0-9]*x[1-9][0-9]*$" "${1//\/tmp/$pics} >/dev/null && echo picture: \$(png $pics/$2)"
}
review "cd build && QT_QPA_PLATFORM=offscreen QVX_KIT_SAMPLE_PNG=/tmp/kit.png ./tests/kit/test_kit --gtest_filter='KitSample.*'" kit.png
review "cd build && QT_QPA_PLATFORM=offscreen QV_HOST_SHEET_DIR=/tmp ./tests/host/test_host --gtest_filter='ContactSheet.*'" \
    "\$(ls $pics | grep -m1 '\\.png\$')"
review 'cd build && QT_QPA_PLATFORM=offscreen QVX_SCENE_FRAMES_DIR=/tmp/scene ./tests/scene/test_scene' \
    "scene/\$(ls $pics/scene | grep -m1 '\\.png\$')"
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/liquid ./tests/liquid/test_liquid --gtest_filter='LiquidGlassSheet.*'" \
    'liquid/liquid-sheet@1x.png'
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/look ./tests/look/test_look --gtest_filter='LiveBackdrop*'" \
    "look/\$(ls $pics/look | grep -m1 '\\.png\$')"
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/liquid ./tests/liquid/test_liquid --gtest_filter='ScreenBackdrop.*'" \
    "liquid/\$(ls $pics/liquid | grep -v liquid-sheet | grep -m1 '\\.png\$')"
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/host ./tests/host/test_host --gtest_filter='WidgetWallpaper.*'" \
    "host/\$(ls $pics/host | grep -m1 '\\.png\$')"
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/uikit ./tests/uikit/test_uikit --gtest_filter='KitSheet.*'" \
    'uikit/kit-sheet-dark.png'
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/custom ./tests/custom_view/test_custom_view --gtest_filter='CustomPictures.*'" \
    'custom/state-deleted.png'
review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/designer ./tests/custom_view/test_custom_view --gtest_filter='CustomDesignerPictures.*'" \
    'designer/designer-battery-large.png'

review "cd build && QT_QPA_PLATFORM=offscreen QVX_TEST_PICTURES=/tmp/badges ./tests/ui/test_ui --gtest_filter='BadgeSheet.*'" \
    'badges/badges-time@2x.png'

# --- The desktop's starter step, then links and actions to a running instance --
row 'mkdir -p ~/.local/share/quorvane && cp samples/grid.json ~/.local/share/quorvane/' 0 '^4 widgets$' \
    'mkdir -p ~/.local/share/quorvane && cp samples/grid.json ~/.local/share/quorvane/ && python3 -c "import json,os; print(len(json.load(open(os.path.expanduser(\"~/.local/share/quorvane/grid.json\")))[\"instances\"]), \"widgets\")"'

QVX_CONFIG_ONLY=1 quorvane >"$work/instance.log" 2>&1 &
instance=$!
pids+=("$instance")
owned() { [[ -n "$(bus_pid io.quorvane.Quorvane)" ]] && echo yes; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
shown() { [[ -n "$(window "$1")" ]] && echo yes; }
check "an instance runs (settings window only)" yes "$(eventually yes owned)"
check "its settings window opens" yes "$(eventually yes shown '^Quorvane$')"
# "Save Layout…" and "Load Layout…" are enabled: their keys open the file dialogs.
for pair in 'ctrl+shift+s:^Saves every widget' 'ctrl+shift+o:^Choose a saved layout'; do
    keys="${pair%%:*}" title="${pair#*:}"
    xdotool windowactivate --sync "$(window '^Quorvane$')" >/dev/null 2>&1
    xdotool key --clearmodifiers "$keys"
    check "$keys opens the dialog \"$title\"" yes "$(eventually yes shown "$title")"
    xdotool windowactivate --sync "$(window "$title")" >/dev/null 2>&1
    xdotool key Escape
    check "Escape closes it" "" "$(eventually '' window "$title")"
done

action() { # method, arguments...
    local method="$1"
    shift
    timeout 15 gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane \
        --method "io.quorvane.Quorvane.Actions.$method" "$@" 2>&1
}
row "quorvane 'quorvane://set?name=foo&value=a+b%2B'   # needs \"quorvane.allowURLValues\": true" 0 \
    '^quorvane: handed to the running instance$'
check "the link set the value" "('a b+',)" "$(eventually "('a b+',)" action GetWidgetValue foo)"
row "quorvane 'quorvane://refresh?widget=My%20Widget'   # or reload; at most every 10 s per widget" 0 \
    '^quorvane: handed to the running instance$'
# The starter arrangement has no Timer.
row 'gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane --method io.quorvane.Quorvane.Actions.StartTimer 25   # NoWidget until a Timer is on the desktop' 1 \
    'io\.quorvane\.Quorvane\.Error\.NoWidget: Put a Timer widget on your desktop first\.'
row 'gdbus call --session --dest io.quorvane.Quorvane --object-path /io/quorvane/Quorvane --method io.quorvane.Quorvane.Actions.SwitchLayout Default' 0 \
    '^\(\)$'
check "ListLayouts names it" "(['Default'],)" "$(action ListLayouts)"
unknown="$(action SwitchLayout Nowhere)"
check "SwitchLayout to another name: UnknownLayout" yes \
    "$(grep -q 'io\.quorvane\.Quorvane\.Error\.UnknownLayout' <<<"$unknown" && echo yes || echo "$unknown")"
kill "$instance" 2>/dev/null
wait "$instance" 2>/dev/null

# --- Every command shown has its row, and every row its line on a page -------
readme="$(python3 - "$src/README.md" "$src"/docs/*.md <<'PY'
import sys
out, cur = [], None
lines = []
for path in sys.argv[1:]:
    lines += open(path, encoding="utf-8").read().split("\n") + [""]
fenced = False
for line in lines:
    # A fenced block holds an example document, not a command.
    if cur is None and line.lstrip().startswith("```"):
        fenced = not fenced
        continue
    if fenced:
        continue
    if cur is None:
        if not line.startswith("    ") or not line.strip():
            continue
        cur = line.strip()
    else:
        cur += " " + line.strip()
    if cur.endswith("\\"):
        cur = cur[:-1].rstrip()
        continue
    out.append(" ".join(cur.split()))
    cur = None
print("\n".join(out))
PY
)"
table="$(printf '%s\n' "${covered[@]}" | sort -u)"
check "commands shown without a row" "" "$(comm -23 <(sort -u <<<"$readme") <(echo "$table"))"
check "rows whose line no page shows" "" "$(comm -13 <(sort -u <<<"$readme") <(echo "$table"))"

if ((failures > 0)); then
    echo "== instance log"
    cat "$work/instance.log"
    exit 1
fi
exit 0
