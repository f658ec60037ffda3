#!/usr/bin/env bash
# A large Sunrise & Sunset tile that follows this computer's place, under a
# real X server with every weather host on a closed loopback port: the place
# lookup fails, and the tile says "No connection" within the lookup's time
# instead of looking on for ever. Every process started here is stopped by
# its pid.
# Usage: sun-offline.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" sun large '{"loc": "auto"}'
# The place is looked up only after the user's yes.
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.weather.locationConsent"] = "granted"; json.dump(d, open(sys.argv[1], "w"))
PY

start_on_desk
check "the sun tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
said=no
for _ in $(seq 1 60); do
    if grep -q "Sunrise & Sunset shows why its place is unknown: No connection" "$desk/app.log"; then
        said=yes
        break
    fi
    sleep 0.5
done
check "the tile says No connection within 30 s" yes "$said"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    import -window root "$keep/sun-offline.png"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
