#!/usr/bin/env bash
# A large News tile live under a real X server, its three feeds (two RSS, one
# Atom) served from 127.0.0.1 by a server started here: each feed is asked for
# once, the merged headlines show newest first with a title shared by two
# feeds once, a click on the first row hands its link to the desktop's opener
# (a stand-in xdg-open on PATH that records its arguments) and adds one key to
# "quorvane.news.read", and with "read" = "hide" that headline goes while the
# article that differs only in ?p= stays. The tile's own lines (counts and a
# position, never a title or an address) are asked for with QT_LOGGING_RULES.
# Every process started here is stopped by its pid.
# Usage: news-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/answers-site.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
lines() { grep -cF "$1" "$desk/app.log" || true; }
logged() { # text count seconds
    local tries=$(($3 * 20))
    for _ in $(seq "$tries"); do [[ "$(lines "$1")" -ge "$2" ]] && return 0; sleep 0.05; done
    return 1
}
ago() { date -u -R -d "-$1 minutes"; }

site="$work/site"
mkdir -p "$site"
cat >"$site/a.xml" <<XML
<?xml version="1.0"?><rss version="2.0"><channel><title>Alpha Times</title>
<item><title>Alpha first &amp; newest</title><link>https://news.example/story?p=1</link><pubDate>$(ago 2)</pubDate></item>
<item><title>Shared headline</title><link>https://news.example/shared-a</link><pubDate>$(ago 30)</pubDate></item>
<item><title>Alpha undated</title><link>https://news.example/undated</link></item>
</channel></rss>
XML
cat >"$site/b.xml" <<XML
<?xml version="1.0"?><rss version="2.0"><channel><title>Beta Daily</title>
<item><title>Beta second</title><link>https://news.example/story?p=2</link><pubDate>$(ago 10)</pubDate>
<enclosure url="https://news.example/b.jpg" type="image/jpeg"/></item>
<item><title>shared HEADLINE</title><link>https://news.example/shared-b</link><pubDate>$(ago 1)</pubDate></item>
</channel></rss>
XML
cat >"$site/c.xml" <<XML
<?xml version="1.0" encoding="utf-8"?><feed xmlns="http://www.w3.org/2005/Atom"><title>Gamma Atom</title>
<entry><title>Gamma entry</title><link href="https://news.example/gamma"/><updated>$(date -u -d '-20 minutes' +%Y-%m-%dT%H:%M:%SZ)</updated></entry>
</feed>
XML
serve_site "$site"
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"

feeds="$origin/a.xml\\n$origin/b.xml\\n$origin/c.xml"
place_one_tile "$starter" news large "{\"feeds\": \"$feeds\", \"read\": \"hide\"}"
export QT_LOGGING_RULES="quorvane.widgets.news.info=true"
# Opening is silenced along with sounds in test runs; this check opens through the stand-in.
QVX_SILENT=0 QVX_NO_KEYCHAIN=0 PATH="$work/fake:$PATH" start_on_desk
unset QT_LOGGING_RULES
check "the news tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
logged "News tile shows 5 headlines" 1 15 && shown=yes || shown=no
check "five headlines: the shared title once" yes "$shown"
for f in a b c; do
    check "feed $f.xml asked for once" 1 "$(grep -c "GET /$f.xml" "$work/server.log" || true)"
done
sleep 0.3
import -window "$window" "$work/tile.png"
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/tile.png" "$keep/news.png" || true

# The first row is the newest: Alpha's ?p=1 story.
at="$(grep -F "News tile shows 5 headlines" "$desk/app.log" | tail -n1 | sed -n 's/.*at \([0-9]*\),\([0-9]*\) of its window.*/\1 \2/p')"
read -r px py <<<"$at"
read -r x y < <(geometry)
xdotool mousemove "$((x + px))" "$((y + py))" click 1
for _ in $(seq 60); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
xdotool mousemove 0 0
check "the opener got one argument" 1 "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "the argument is the clicked article" "https://news.example/story?p=1" "$(sed -n 2p "$work/opened" 2>/dev/null || echo none)"
logged "News tile shows 4 headlines" 1 5 && hidden=yes || hidden=no
check "the read headline goes, its ?p=2 neighbour stays" yes "$hidden"
marks=none
for _ in $(seq 100); do
    marks="$(python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get("quorvane.news.read")))' \
        "$XDG_CONFIG_HOME/quorvane/defaults.json" 2>/dev/null || echo none)"
    [[ "$marks" != "null" && "$marks" != "none" ]] && break
    sleep 0.05
done
check "one read key is stored" '["https://news.example/story?p=1"]' "$marks"
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
[[ -n "$keep" ]] && import -window "$window" "$keep/news-after.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
