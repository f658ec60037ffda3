# Sourced by test and benchmark scripts: weather_offline CONFIG_HOME points
# every weather and market host at a closed port on this machine, so a weather
# or market tile on a test desktop never reaches outside. Other preferences in the file stay.
weather_offline() { # config home
    mkdir -p "$1/quorvane"
    python3 - "$1/quorvane/defaults.json" <<'PY'
import json, os, sys
path = sys.argv[1]
prefs = json.load(open(path)) if os.path.exists(path) else {}
for host in ("forecast", "airQuality", "geocoding", "reverseGeocoding", "ipProviders.1", "ipProviders.2",
             "ipProviders.3", "nws", "dwd", "noaaRadar", "baseMap"):
    prefs["quorvane.weather.host." + host] = "http://127.0.0.1:9"
# The market tiles' hosts too: a share, coin or currency tile stays here as well.
for host in ("stocks", "crypto", "currency"):
    prefs["quorvane." + host + ".host"] = "http://127.0.0.1:9"
# And the football database, asked directly when no results relay is set.
prefs["quorvane.sports.database"] = "http://127.0.0.1:9"
json.dump(prefs, open(path, "w"), indent=2)
PY
}
