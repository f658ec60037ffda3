# Sourced after session.sh by the weather checks: serve_site DIR serves the
# files of DIR (recorded answers laid out as request paths) on 127.0.0.1,
# logging to $work/server.log, stopped by its pid with the rest, and sets
# `origin` to its http://127.0.0.1:PORT.
serve_site() {
    (cd "$1" && exec python3 -u -m http.server 0 --bind 127.0.0.1) >"$work/server.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q "port [0-9]" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
    origin="http://127.0.0.1:$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -n1)"
}

# serve_air_quality ANSWER: serves the recorded air-quality ANSWER from
# 127.0.0.1 and points the tiles' air-quality host at it (the other weather
# hosts stay where the tile's home set them).
serve_air_quality() {
    mkdir -p "$work/served/v1"
    cp "$1" "$work/served/v1/air-quality"
    serve_site "$work/served"
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.weather.host.airQuality"] = sys.argv[2]
json.dump(prefs, open(sys.argv[1], "w"))
PY
}
