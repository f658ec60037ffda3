#!/usr/bin/env bash
# Captures of the Now Playing tile: every size's picture of the demo; a chosen
# source draws its own brand; on a private session bus with no player the live
# small, wide and large tiles read "Nothing playing"; with a stand-in player
# ("Blue in Green" by "Trio", 337 s, at 100 s) the live wide tile follows it,
# and as Spotify with no artist it names the player instead. Pictures are told
# apart by their pixels. Every process started here is stopped by its pid.
# Usage: nowplaying-captures.sh QUORVANE [PICTURE_DIR]
set -euo pipefail
app="$1"
keep="${2:-}"

source "$(dirname "$0")/private-bus.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
# No cover lookup leaves this machine.
printf '{"quorvane.media.lookUpCovers": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
export QT_QPA_PLATFORM=offscreen
private_bus session
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/session.address")"

picture() { "$app" --snapshot-widget "$work/$1.png" nowplaying "$2" "${@:3}" 2>&1 | grep "^widget" | tail -n1; }
live() { QT_LOGGING_RULES="quorvane.media.info=true" "$app" --snapshot-widget "$work/$1.png" nowplaying "$2" --live "${@:3}" >"$work/$1.log" 2>&1
         grep "^widget" "$work/$1.log" | tail -n1; }
apart() { more_than "$(whole "$1" "$2")" 200; }
player_up() { # name, artist
    /usr/bin/python3 "$(dirname "$0")/mpris-player.py" "$1" "$work/calls.log" "Blue in Green" "$2" 337 100 Playing >"$work/player.log" 2>&1 &
    player_pid=$!
    pids+=("$player_pid")
    for _ in $(seq 100); do bus_pid "org.mpris.MediaPlayer2.$1" | grep -q . && break; sleep 0.1; done
}

sizes="$("$app" --list-sizes 2>/dev/null | sed -n 's/^nowplaying://p')"
check "six sizes" "small,wide,large,wideTall,huge,panorama" "$sizes"
for size in ${sizes//,/ }; do
    check "the $size picture" "widget ok=true kind=nowplaying size=$size" "$(picture "n-$size" "$size")"
done
picture amazon wide --set mode=manual --set source=amazon >/dev/null
check "a chosen source draws its own brand" yes "$(apart n-wide amazon)"

for size in small wide large; do
    check "live $size with no player" "widget live ok=true kind=nowplaying" "$(live "empty-$size" "$size")"
done
check "nothing playing is not the demo" yes "$(apart n-wide empty-wide)"

player_up testplayer Trio
check "live wide with a player" "widget live ok=true kind=nowplaying" "$(live track wide)"
check "the service saw the track" 1 "$(grep -c 'now playing changed \[system\] playing=1' "$work/track.log")"
check "the track is not the empty state" yes "$(apart empty-wide track)"
kill "$player_pid"
wait "$player_pid" 2>/dev/null || true
player_up spotify ""
live spotify wide >/dev/null
check "the service saw Spotify's track" 1 "$(grep -c 'now playing changed \[spotify\] playing=1' "$work/spotify.log")"
check "Spotify without an artist is drawn apart" yes "$(apart track spotify)"
# Captures send no command.
check "no command reached a player" 0 "$(cat "$work/calls.log" 2>/dev/null | wc -l)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
