#!/usr/bin/env bash
# A Stocks, a Crypto banner and a Currencies tile live on a real X server, the
# three market hosts one small HTTP server on 127.0.0.1 with recorded answers:
# each tile asks once when it comes on screen (the banner also for the week),
# and the picture of the live tiles is not blank. A live capture against the
# same server prints its result line. Every process started here is stopped
# by its pid.
# Usage: markets-live.sh QUORVANE STARTER_GRID_TOOL ANSWERS_DIR [SECONDS_ON_DESK] [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
answers="$3"
seconds="${4:-3}"
keep="${5:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/answers-site.sh"
place_one_tile "$starter" stocks wide '{"symbol": " msft "}'
python3 - "$desk/grid.json" <<'PY'
import json, sys, uuid
path = sys.argv[1]
grid = json.load(open(path))
first = grid["instances"][0]
for kind, size, row, settings in (("crypto", "banner", 2, {"coin": "bitcoin"}), ("currency", "large", 4, {"base": "EUR"})):
    tile = dict(first, id=str(uuid.uuid4()).upper(), kind=kind, size=size, row=first.get("row", 0) + row, settings=settings)
    tile.pop("posX", None)
    tile.pop("posY", None)
    grid["instances"].append(tile)
json.dump(grid, open(path, "w"))
PY

served="$work/served"
mkdir -p "$served/v8/finance/chart" "$served/api/v3/simple" "$served/api/v3/coins/bitcoin" "$served/v1"
cp "$answers/stocks-msft-chart.json" "$served/v8/finance/chart/MSFT"
cp "$answers/crypto-bitcoin-price.json" "$served/api/v3/simple/price"
cp "$answers/crypto-bitcoin-week.json" "$served/api/v3/coins/bitcoin/market_chart"
cp "$answers/currency-eur-latest.json" "$served/v1/latest"
serve_site "$served"
server_pid="${pids[-1]}"
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
for name in ("stocks", "crypto", "currency"):
    prefs[f"quorvane.{name}.host"] = sys.argv[2]
json.dump(prefs, open(sys.argv[1], "w"))
PY

start_on_desk
app_pid="${pids[-1]}"
check "the tiles' windows are mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
asked() { grep -c "GET $1" "$work/server.log" || true; }
for _ in $(seq 50); do
    [[ $(asked /v8/finance/chart/MSFT) -ge 1 && $(asked /api/v3/simple/price) -ge 1 && $(asked /api/v3/coins/bitcoin/market_chart) -ge 1 \
        && $(asked /v1/latest) -ge 1 ]] && break
    sleep 0.2
done
sleep "$seconds"
minutes=$(( (seconds + 59) / 60 + 1 ))
at_most() { [[ "$1" -ge 1 && "$1" -le "$2" ]] && echo yes || echo "no ($1)"; }
check "the stock tile asks for MSFT, at most once a minute" yes "$(at_most "$(asked '/v8/finance/chart/MSFT?range=1d&interval=15m')" "$minutes")"
check "the coin tile asks for bitcoin in dollars, at most once a minute" yes \
    "$(at_most "$(asked '/api/v3/simple/price?ids=bitcoin&vs_currencies=usd&include_24hr_change=true')" "$minutes")"
check "the banner asks for the week once" 1 "$(asked '/api/v3/coins/bitcoin/market_chart?vs_currency=usd&days=7')"
check "the currency tile asks once for its three targets" 1 "$(asked '/v1/latest?base=EUR&symbols=CHF%2CGBP%2CUSD')"
check "nothing else is asked" 0 "$(grep 'GET ' "$work/server.log" | grep -vcE 'GET /(v8/finance/chart/MSFT|api/v3/simple/price|api/v3/coins/bitcoin/market_chart|v1/latest)\?' || true)"

import -window root "$work/desk.png"
colours="$(convert "$work/desk.png" -format '%k' info:)"
check "the desktop shows the live tiles" yes "$([[ "$colours" -gt 200 ]] && echo yes || echo "no ($colours)")"

# A live capture of the share against the same host, then with the host gone
# (the desktop's program has quit, so the capture runs on its own).
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
line="$(QVN_SETTLE=20 QT_QPA_PLATFORM=offscreen "$app" --snapshot-widget "$work/stocks-live.png" stocks wide --set symbol=MSFT --live 2>&1 | grep "^widget live" | tail -n1)"
check "a live capture of the share" "widget live ok=true kind=stocks" "$line"
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
line="$(QVN_SETTLE=20 QT_QPA_PLATFORM=offscreen "$app" --snapshot-widget "$work/stocks-offline.png" stocks wide --set symbol=MSFT --live 2>&1 | grep "^widget live" | tail -n1)"
check "a live capture with the host gone still ends" "widget live ok=true kind=stocks" "$line"
check "the two captures differ (quote, then No connection)" yes \
    "$(d=$(pixels "$work/stocks-live.png" "$work/stocks-offline.png"); [[ "$d" =~ ^[0-9]+$ && "$d" -gt 100 ]] && echo yes || echo "no ($d)")"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/desk.png" "$work/stocks-live.png" "$work/stocks-offline.png" "$keep/"
    cp "$work/server.log" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
